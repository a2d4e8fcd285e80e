#include "BelvantaRegisterModel.h"

#include "ImageServices.h"
#include "Revision.h"

namespace {

// An empty register name: freeing an address places no other register there.
const QString noRegister;

struct SRegisterRow {
    const char* name;
    int address;
    const char* description;
};

// Block CMC, in address order
constexpr SRegisterRow cmcRegisters[] = {
    { "CMC_MAIN_SR0", 0x00, nullptr },
    { "CMC_MAIN_SR1", 0x01, nullptr },
    { "CMC_MAIN_SR2", 0x02, nullptr },
    { "CMC_MAIN_SR3", 0x03, nullptr },
    { "CMC_MAIN_SR4", 0x04, nullptr },
    { "CMC_MAIN_SR5", 0x05, nullptr },
    { "CMC_MAIN_SR6", 0x06, nullptr },
    { "CMC_MAIN_SR7", 0x07, nullptr },
    { "CMC_MAIN_LR0", 0x08, nullptr },
    { "CMC_MAIN_LR1", 0x09, nullptr },
    { "CMC_MAIN_LR2", 0x0A, nullptr },
    { "CMC_MAIN_LR3", 0x0B, nullptr },
    { "CMC_MAIN_LR4", 0x0C, nullptr },
    { "CMC_MAIN_LR5", 0x0D, nullptr },
    { "CMC_MAIN_LR6", 0x0E, nullptr },
    { "CMC_MAIN_LR7", 0x0F, nullptr },
    { "CMC_PMB_ACCESS_MODE", 0x10, nullptr },
    { "CMC_PMB_ADDRESS_POINTER", 0x11, nullptr },
    { "CMC_PMB_LR2", 0x12, nullptr },
    { "CMC_PMB_LR3", 0x13, nullptr },
    { "CMC_PMB_ACTIVE_CMD", 0x14, nullptr },
    { "CMC_PMB_BYTE_CNT", 0x15, nullptr },
    { "CMC_PMB_TABLE_PTR", 0x16, nullptr },
    { "CMC_PMB_PSTATE", 0x17, nullptr },
    { "CMC_PMB_CMDEXEC_LR0", 0x18, nullptr },
    { "CMC_PMB_CMDEXEC_LR1", 0x19, nullptr },
    { "CMC_PMB_CMDEXEC_LR2", 0x1A, nullptr },
    { "CMC_PMB_CMDEXEC_LR3", 0x1B, nullptr },
    { "CMC_PMB_CMDEXEC_LR4", 0x1C, nullptr },
    { "CMC_PMB_CMDEXEC_LR5", 0x1D, nullptr },
    { "CMC_PMB_CMDEXEC_LR6", 0x1E, nullptr },
    { "CMC_PMB_CMDEXEC_LR7", 0x1F, nullptr },
    { "CMC_INT_HANDLER_LR0", 0x20, nullptr },
    { "CMC_INT_HANDLER_LR1", 0x21, nullptr },
    { "CMC_INT_HANDLER_LR2", 0x22, nullptr },
    { "CMC_INT_HANDLER_LR3", 0x23, nullptr },
    { "CMC_INT_HANDLER_LR4", 0x24, nullptr },
    { "CMC_INT_HANDLER_LR5", 0x25, nullptr },
    { "CMC_INT_HANDLER_LR6", 0x26, nullptr },
    { "CMC_INT_HANDLER_LR7", 0x27, nullptr },
    { "CMC_IOUT_CAL_GAIN_OFFSET", 0x28, nullptr },
    { "CMC_IOUT_CAL_GAIN_OFFSET_1", 0x29, nullptr },
    { "CMC_TRIM_TSENSE_INT_REFV", 0x2A, nullptr },
    { "CMC_TRIM_TSENSE_INT_SEN", 0x2B, nullptr },
    { "CMC_FEATURES_CTRL", 0x2C, nullptr },
    { "CMC_FLT_RETRY_VOUT_INIT", 0x2D, nullptr },
    { "CMC_FLT_RETRY_VIN_INIT", 0x2E, nullptr },
    { "CMC_FLT_RETRY_TEMP_INIT", 0x2F, nullptr },
    { "CMC_FLT_RETRY_VOUT", 0x30, nullptr },
    { "CMC_FLT_RETRY_VIN", 0x31, nullptr },
    { "CMC_FLT_RETRY_TEMP", 0x32, nullptr },
    { "CMC_OP_STATUS", 0x33, nullptr },
    { "CMC_OP_STATUS_IRQ", 0x34, nullptr },
    { "CMC_FLT_RSP_EN", 0x35, nullptr },
    { "CMC_EVT_EN_MAP", 0x36, nullptr },
    { "CMC_ON_OFF_CONFIG", 0x37, nullptr },
    { "CMC_FLT_STATUS", 0x38, nullptr },
    { "CMC_FLT_DLY_INIT", 0x39, nullptr },
    { "CMC_FLT_DLY", 0x3A, nullptr },
    { "CMC_PHASE", 0x3B, nullptr },
    { "CMC_VOUT_CMD", 0x3C, nullptr },
    { "CMC_PMB_CMCBUS_ADAPTOR_HIGH", 0x3D, nullptr },
    { "CMC_VOTPD", 0x3E, nullptr },
    { "CMC_VOTPCS", 0x3F, nullptr },
    { "CMC_MFR_TSENSE_EXT_REFV", 0x40, nullptr },
    { "CMC_MFR_TSENSE_EXT_REFV_1", 0x41, nullptr },
    { "CMC_MFR_TSENSE_EXT_SEN", 0x42, nullptr },
    { "CMC_MFR_ISENSE_TEMPCxSENSE", 0x43, nullptr },
    { "CMC_MFR_LOW_VIN_ENTER", 0x44, nullptr },
    { "CMC_MFR_LOW_VIN_EXIT", 0x45, nullptr },
    { "CMC_MFR_LOW_VIN_OT_OFFSET", 0x46, nullptr },
    { "CMC_MFR_VIN_RD_FACTOR", 0x47, nullptr },
    { "CMC_MFR_IOUT_RD_FACTOR", 0x48, nullptr },
    { "CMC_MFR_SPECIAL_FUNCTION", 0x49, nullptr },
    { "CMC_MFR_VINFFADV_T1_CFG", 0x4A, nullptr },
    { "CMC_MFR_VINFFADV_T2_CFG", 0x4B, nullptr },
    { "CMC_MFR_VINFFADV_DELTA", 0x4C, nullptr },
    { "CMC_MFR_VOUT_CAL_GAIN", 0x4D, nullptr },
    { "CMC_MFR_PIN_CONFIG", 0x4E, nullptr },
    { "CMC_MFR_VIN_NOM", 0x4F, nullptr },
    { "CMC_OTP_CONFIG_STATUS", 0x50, nullptr },
    { "CMC_ADDR1_ADDR0_INDECES", 0x51, nullptr },
    { "CMC_RVSET_RTUNE_INDECES", 0x52, nullptr },
    { "CMC_MFR_RTUNE_CONFIG", 0x53, nullptr },
    { "CMC_OTP_PDCRM_0", 0x54, nullptr },
    { "CMC_OTP_PDCRM_1", 0x55, nullptr },
    { "CMC_MFR_SEQ_DLY_SCALES", 0x56, nullptr },
    { "CMC_VRC_COEFFICIENTS_SCALE", 0x57, nullptr },
    { "CMC_OTP_PMB_FULL_ADDR", 0x58, nullptr },
    { "CMC_OTP_LAST_NON_PMB_ADDR", 0x59, nullptr },
    { "CMC_MFR_VOUT_CMD_WR_FACTOR", 0x5A, nullptr },
    { "CMC_MFR_VOUT_RD_FACTOR", 0x5B, nullptr },
    { "CMC_FLT_RETRY_DLY", 0x5C, nullptr },
    { "CMC_MFR_WRITE_PROTECT", 0x5D, nullptr },
    { "CMC_VRC_SCTL", 0x5E, nullptr },
    { "CMC_OTP_CTL", 0x5F, nullptr },
    { "CMC_VOUT_OV_FAULT_RESPONSE", 0x60, nullptr },
    { "CMC_VOUT_UV_FAULT_RESPONSE", 0x61, nullptr },
    { "CMC_IOUT_OC_LV_FAULT_RESPONSE", 0x62, nullptr },
    { "CMC_VIN_UV_FAULT_RESPONSE", 0x63, nullptr },
    { "CMC_VIN_OV_FAULT_RESPONSE", 0x64, nullptr },
    { "CMC_OVL_FAULT_RESPONSE", 0x65, nullptr },
    { "CMC_IOUT_OC_FAULT_RESPONSE", 0x66, nullptr },
    { "CMC_OT_FAULT_RESPONSE", 0x67, nullptr },
    { "CMC_IOT_FAULT_RESPONSE", 0x68, nullptr },
    { "CMC_TON_DELAY", 0x69, nullptr },
    { "CMC_TON_RISE", 0x6A, nullptr },
    { "CMC_TON_MAX_FAULT_LIMIT", 0x6B, nullptr },
    { "CMC_TOFF_DELAY", 0x6C, nullptr },
    { "CMC_TOFF_FALL", 0x6D, nullptr },
    { "CMC_TOFF_MAX_WARN_LIMIT", 0x6E, nullptr },
    { "CMC_VOUT_TRIM", 0x6F, nullptr },
    { "CMC_VOUT_CAL_OFFSET", 0x70, nullptr },
    { "CMC_VOUT_MARGIN_HIGH", 0x71, nullptr },
    { "CMC_VOUT_MARGIN_LOW", 0x72, nullptr },
    { "CMC_VOUT_OFF", 0x73, nullptr },
    { "CMC_VIN_ON", 0x74, nullptr },
    { "CMC_VIN_OFF", 0x75, nullptr },
    { "CMC_TEMP_ON", 0x76, nullptr },
    { "CMC_SYNC_TIMER", 0x77, nullptr },
    { "CMC_VCC_ON", 0x78, nullptr },
    { "CMC_VCC_OFF", 0x79, nullptr },
    { "CMC_IOUT_CAL_GAIN_OFFSET_LV", 0x7A, nullptr },
    { "CMC_IOUT_CAL_GAIN_OFFSET_LV_1", 0x7B, nullptr },
    { "CMC_SYSTEM_TICK", 0x7C, nullptr },
    { "CMC_STORE_CONFIG_HDR_ADDR", 0x7D, nullptr },
    { "CMC_STORE_CONFIG_HDR_MASK", 0x7E, nullptr },
    { "CMC_STORE_CONFIG_HDR_OFFSET", 0x7F, nullptr },
};

// Block SMB, in address order
constexpr SRegisterRow smbRegisters[] = {
    { "SMB_SMBSDA", 0x0800, nullptr },
    { "SMB_SMBST", 0x0804, nullptr },
    { "SMB_SMBCST", 0x0808, nullptr },
    { "SMB_SMBCTL1", 0x080C, nullptr },
    { "SMB_SMBADDR", 0x0810, nullptr },
    { "SMB_SMBCTL2", 0x0814, nullptr },
    { "SMB_SMBTOPR", 0x0818, nullptr },
    { "SMB_SMBCTL3", 0x081C, nullptr },
};

// Block GPIO, in address order
constexpr SRegisterRow gpioRegisters[] = {
    { "GPIO_PXALT", 0x0C00, nullptr },
    { "GPIO_PXDIR", 0x0C04, nullptr },
    { "GPIO_PXDIN", 0x0C08, nullptr },
    { "GPIO_PXDOUT", 0x0C0C, nullptr },
    { "GPIO_PXWKPE", 0x0C10, nullptr },
    { "GPIO_PXIE", 0x0C18, nullptr },
    { "GPIO_PXWKPD", 0x0C20, nullptr },
};

// Block OTP, in address order
constexpr SRegisterRow otpRegisters[] = {
    { "OTP_CTRL", 0x1000, nullptr },
    { "OTP_ADDR_WR", 0x1004, nullptr },
    { "OTP_ADDR_RD", 0x1008, nullptr },
    { "OTP_DATA", 0x100C, nullptr },
    { "OTP_OTP_MR", 0x1010, nullptr },
    { "OTP_IPS_MRR", 0x1014, nullptr },
    { "OTP_IPS_MPP", 0x1018, nullptr },
    { "OTP_PROG_VRR", 0x101C, nullptr },
    { "OTP_PROG_TRP", 0x1020, nullptr },
    { "OTP_PROG_TPP", 0x1024, nullptr },
    { "OTP_STATUS", 0x1028, nullptr },
    { "OTP_SCLR", 0x102C, nullptr },
    { "OTP1_CTRL", 0x1C00, nullptr },
    { "OTP1_ADDR_WR", 0x1C04, nullptr },
    { "OTP1_ADDR_RD", 0x1C08, nullptr },
    { "OTP1_DATA", 0x1C0C, nullptr },
    { "OTP1_OTP_MR", 0x1C10, nullptr },
    { "OTP1_IPS_MRR", 0x1C14, nullptr },
    { "OTP1_IPS_MPP", 0x1C18, nullptr },
    { "OTP1_PROG_VRR", 0x1C1C, nullptr },
    { "OTP1_PROG_TRP", 0x1C20, nullptr },
    { "OTP1_PROG_TPP", 0x1C24, nullptr },
    { "OTP1_STATUS", 0x1C28, nullptr },
    { "OTP1_SCLR", 0x1C2C, nullptr },
};

// Block GLUE, in address order
constexpr SRegisterRow glueRegisters[] = {
    { "GLUE_ISENSE_RDAC", 0x1400, nullptr },
    { "GLUE_OVUV_RDAC", 0x1404, nullptr },
    { "GLUE_OC_RDAC", 0x1408, nullptr },
    { "GLUE_AVP_RDAC", 0x140C, nullptr },
    { "GLUE_CLKCNTL", 0x1414, nullptr },
    { "GLUE_TIMERCNTL", 0x1418, nullptr },
    { "GLUE_DPWMCNTL", 0x141C, nullptr },
    { "GLUE_AMODCNTL", 0x1420, nullptr },
    { "GLUE_PGOODCNTL", 0x1424, nullptr },
    { "GLUE_SWRSTCNTL", 0x1428, nullptr },
    { "GLUE_BROMCNTL", 0x142C, nullptr },
    { "GLUE_HWREV", 0x1430, nullptr },
    { "GLUE_VREFCNTL", 0x1434, nullptr },
    { "GLUE_DRVCNTL", 0x1438, nullptr },
    { "GLUE_ISNSCNTL", 0x143C, nullptr },
    { "GLUE_TRIM_ISNS0", 0x1440, nullptr },
    { "GLUE_TRIM_ISNS1", 0x1444, nullptr },
    { "GLUE_TRIM_PSU2", 0x1448, nullptr },
    { "GLUE_TRIM_PSU3", 0x144C, nullptr },
    { "GLUE_TRIM_PSU4", 0x1450, nullptr },
    { "GLUE_TRIM_PSU5", 0x1454, nullptr },
    { "GLUE_TRIM_DPWM", 0x1458, nullptr },
    { "GLUE_TEST_ACCESS", 0x1460, nullptr },
    { "GLUE_TEST_CH0", 0x1464, nullptr },
    { "GLUE_TEST_CH1", 0x1468, nullptr },
    { "GLUE_TEST_CH2", 0x146C, nullptr },
    { "GLUE_TEST_CH3", 0x1470, nullptr },
    { "GLUE_TEST_CTL0", 0x1474, nullptr },
    { "GLUE_TEST_CTL1", 0x1478, nullptr },
    { "GLUE_TEST_CTL2", 0x147C, nullptr },
    { "GLUE_STARTUP", 0x14A4, nullptr },
    { "GLUE_KLV_VID_D", 0x14A8, nullptr },
    { "GLUE_KLV_VID_C", 0x14AC, nullptr },
    { "GLUE_KLV_VID_F", 0x14B0, nullptr },
    { "GLUE_WDOG_KICK", 0x14C0, nullptr },
    { "GLUE_WDOG_DURATION", 0x14C4, nullptr },
};

// Block VRC, in address order
constexpr SRegisterRow vrcRegisters[] = {
    { "VRC_MCTL", 0x8000, nullptr },
    { "VRC_MSTAT", 0x8040, nullptr },
    { "VRC_MPDRST", 0x8080, nullptr },
    { "VRC_SCCTL", 0x80C0, nullptr },
    { "VRC_SCKP", 0x80C4, nullptr },
    { "VRC_SCKI", 0x80C8, nullptr },
    { "VRC_SCLMTMIN", 0x80CC, nullptr },
    { "VRC_SCLMTMAX", 0x80D0, nullptr },
    { "VRC_SCSHFT", 0x80D4, nullptr },
    { "VRC_SCDCO", 0x80D8, nullptr },
    { "VRC_FBDAC", 0x84C0, nullptr },
    { "VRC_CBCEN", 0x85C0, nullptr },
    { "VRC_CBCDCOR", 0x8600, nullptr },
    { "VRC_CBCSAT", 0x8640, nullptr },
    { "VRC_CBCL", 0x8680, nullptr },
    { "VRC_CBCGC", 0x86C0, nullptr },
    { "VRC_SVDFDEN", 0x8700, nullptr },
    { "VRC_SVDFDEX", 0x8740, nullptr },
    { "VRC_STRIG", 0x8800, nullptr },
    { "VRC_SSTAT", 0x8840, nullptr },
    { "VRC_SCLR", 0x8880, nullptr },
    { "VRC_SPRE", 0x88C0, nullptr },
    { "VRC_SCTL", 0x8900, nullptr },
    { "VRC_STRGTR", 0x8940, nullptr },
    { "VRC_SDLYR", 0x8980, nullptr },
    { "VRC_SSLPR", 0x89C0, nullptr },
    { "VRC_SMAXR", 0x8A00, nullptr },
    { "VRC_STRGTF", 0x8A40, nullptr },
    { "VRC_SDLYF", 0x8A80, nullptr },
    { "VRC_SSLPF", 0x8AC0, nullptr },
    { "VRC_SMAXF", 0x8B00, nullptr },
    { "VRC_FGSLOT", 0x8C00, nullptr },
    { "VRC_FGFREQ0", 0x8C40, nullptr },
    { "VRC_FGFREQ1", 0x8C44, nullptr },
    { "VRC_FGFREQ2", 0x8C48, nullptr },
    { "VRC_FGFREQ3", 0x8C4C, nullptr },
    { "VRC_FGFREQ4", 0x8C50, nullptr },
    { "VRC_FGFREQ5", 0x8C54, nullptr },
    { "VRC_TUCTL0", 0x8E00, nullptr },
    { "VRC_TUCTL1", 0x8E04, nullptr },
    { "VRC_TUCTL2", 0x8E08, nullptr },
    { "VRC_TUCTL3", 0x8E0C, nullptr },
    { "VRC_TUCTL4", 0x8E10, nullptr },
    { "VRC_TUCTL5", 0x8E14, nullptr },
    { "VRC_TUCTL6", 0x8E18, nullptr },
    { "VRC_TUCTL7", 0x8E1C, nullptr },
    { "VRC_ACTL", 0x9000, nullptr },
    { "VRC_ABUF", 0x9040, nullptr },
    { "VRC_AOC", 0x9080, nullptr },
    { "VRC_ADCM", 0x90C0, nullptr },
    { "VRC_DCOT", 0x9200, nullptr },
    { "VRC_DCFLT", 0x9240, nullptr },
    { "VRC_DCLMT", 0x9280, nullptr },
    { "VRC_DCMENTBLNK", 0x92C0, nullptr },
    { "VRC_ISTAT", 0x9400, nullptr },
    { "VRC_ICLR", 0x9440, nullptr },
    { "VRC_ICTL", 0x9480, nullptr },
    { "VRC_KP_T1", 0x94C0, nullptr },
    { "VRC_KP_S1", 0x9500, nullptr },
    { "VRC_KP_T2", 0x9540, nullptr },
    { "VRC_KI_T1", 0x9580, nullptr },
    { "VRC_KI_S1", 0x95C0, nullptr },
    { "VRC_KI_T2", 0x9600, nullptr },
    { "VRC_KD_T1", 0x9640, nullptr },
    { "VRC_KD_S1", 0x9680, nullptr },
    { "VRC_KD_T2", 0x96C0, nullptr },
    { "VRC_TSC", 0x9700, nullptr },
    { "VRC_KPNL_0", 0x9740, nullptr },
    { "VRC_KPNL_1", 0x9780, nullptr },
    { "VRC_TD1_T1", 0x97C0, nullptr },
    { "VRC_TD1_S1", 0x9800, nullptr },
    { "VRC_TD1_T2", 0x9840, nullptr },
    { "VRC_SSC", 0x9880, nullptr },
    { "VRC_KPNL_2", 0x98C0, nullptr },
    { "VRC_KPNL_3", 0x9900, nullptr },
    { "VRC_VINFF_NOM", 0x9940, nullptr },
    { "VRC_VINFF_K", 0x9980, nullptr },
    { "VRC_VINFF_CTL", 0x99C0, nullptr },
    { "VRC_ISLOP", 0x9A00, nullptr },
    { "VRC_IBUF", 0x9A40, nullptr },
    { "VRC_INTMIN", 0x9A80, nullptr },
    { "VRC_INTMAX", 0x9AC0, nullptr },
    { "VRC_CLCTL", 0x9B00, nullptr },
    { "VRC_CLBUF", 0x9B40, nullptr },
    { "VRC_CLI", 0x9B80, nullptr },
    { "VRC_CLKI", 0x9BC0, nullptr },
    { "VRC_PSTAT0", 0x9C00, nullptr },
    { "VRC_PSTAT1", 0x9C04, nullptr },
    { "VRC_PCLR0", 0x9C40, nullptr },
    { "VRC_PCLR1", 0x9C44, nullptr },
    { "VRC_PCTL0", 0x9C80, nullptr },
    { "VRC_PCTL1", 0x9C84, nullptr },
    { "VRC_PDCHS0", 0x9CC0, nullptr },
    { "VRC_PDCHS1", 0x9CC4, nullptr },
    { "VRC_PDC0", 0x9D00, nullptr },
    { "VRC_PDC1", 0x9D04, nullptr },
    { "VRC_PDCLS0", 0x9D40, nullptr },
    { "VRC_PDCLS1", 0x9D44, nullptr },
    { "VRC_PDCRM0", 0x9DC0, nullptr },
    { "VRC_PDCRM1", 0x9DC4, nullptr },
    { "VRC_ISCTL0", 0x9E00, nullptr },
    { "VRC_ISCTL1", 0x9E04, nullptr },
    { "VRC_ISBUF0", 0x9E40, nullptr },
    { "VRC_ISBUF1", 0x9E44, nullptr },
    { "VRC_ISTC0", 0x9E80, nullptr },
    { "VRC_ISTC1", 0x9E84, nullptr },
    { "VRC_ISBUFTC0", 0x9EC0, nullptr },
    { "VRC_ISBUFTC1", 0x9EC4, nullptr },
    { "VRC_OCLMT", 0x9F00, nullptr },
    { "VRC_DELMT0", 0x9F40, nullptr },
    { "VRC_DELMT1", 0x9F44, nullptr },
    { "VRC_ISLPF", 0x9F80, nullptr },
    { "VRC_ISBFLT", 0x9FC0, nullptr },
    { "VRC_PHCTL", 0xA000, nullptr },
    { "VRC_PHEVTEN", 0xA040, nullptr },
    { "VRC_PHEVTDIS", 0xA080, nullptr },
    { "VRC_PHIEN", 0xA0C0, nullptr },
    { "VRC_PHIDIS", 0xA100, nullptr },
    { "VRC_PHDIS0", 0xA140, nullptr },
    { "VRC_PHDCRT1", 0xA180, nullptr },
    { "VRC_PHDCRT2", 0xA1C0, nullptr },
    { "VRC_PHBLNK", 0xA200, nullptr },
    { "VRC_PSR", 0xA3C0, nullptr },
    { "VRC_KP_S2", 0xA400, nullptr },
    { "VRC_KI_S2", 0xA440, nullptr },
    { "VRC_KD_S2", 0xA480, nullptr },
    { "VRC_TD1_S2", 0xA4C0, nullptr },
    { "VRC_TD2_T1", 0xA500, nullptr },
    { "VRC_TD2_S1", 0xA540, nullptr },
    { "VRC_TD2_T2", 0xA580, nullptr },
    { "VRC_TD2_S2", 0xA5C0, nullptr },
    { "VRC_VTCTL", 0xA600, nullptr },
    { "VRC_VTSCALF", 0xA640, nullptr },
    { "VRC_VINFFADV", 0xA680, nullptr },
    { "VRC_VINFFDLY", 0xA6C0, nullptr },
    { "VRC_VINFFIBUF", 0xA700, nullptr },
};

// Block PEM, in address order
constexpr SRegisterRow pemRegisters[] = {
    { "PEM_MCTL", 0x4000, nullptr },
    { "PEM_MSTAT", 0x4040, nullptr },
    { "PEM_MPDRST", 0x4080, nullptr },
    { "PEM_GSTAT", 0x40C0, nullptr },
    { "PEM_MEDP", 0x4100, nullptr },
    { "PEM_GEDP0", 0x4140, nullptr },
    { "PEM_GEDP1", 0x4144, nullptr },
    { "PEM_VSCTL0", 0x4800, nullptr },
    { "PEM_VEPS0", 0x4840, nullptr },
    { "PEM_VEFLT0", 0x4880, nullptr },
    { "PEM_VESTAT", 0x48C0, nullptr },
    { "PEM_VESCLR", 0x4900, nullptr },
    { "PEM_HKECTL0", 0x4C00, nullptr },
    { "PEM_HKECTL1", 0x4C04, nullptr },
    { "PEM_HKECTL2", 0x4C08, nullptr },
    { "PEM_HKECTL3", 0x4C0C, nullptr },
    { "PEM_HKECTL4", 0x4C10, nullptr },
    { "PEM_HKECTL5", 0x4C14, nullptr },
    { "PEM_HKECTL6", 0x4C18, nullptr },
    { "PEM_HKECTL7", 0x4C1C, nullptr },
    { "PEM_HKECTL8", 0x4C20, nullptr },
    { "PEM_HKECTL9", 0x4C24, nullptr },
    { "PEM_HKECTL10", 0x4C28, nullptr },
    { "PEM_HKECTL11", 0x4C2C, nullptr },
    { "PEM_HKEPS0", 0x4C40, nullptr },
    { "PEM_HKEPS1", 0x4C44, nullptr },
    { "PEM_HKEPS2", 0x4C48, nullptr },
    { "PEM_HKEPS3", 0x4C4C, nullptr },
    { "PEM_HKEPS4", 0x4C50, nullptr },
    { "PEM_HKEPS5", 0x4C54, nullptr },
    { "PEM_HKEPS6", 0x4C58, nullptr },
    { "PEM_HKEPS7", 0x4C5C, nullptr },
    { "PEM_HKEPS8", 0x4C60, nullptr },
    { "PEM_HKEPS9", 0x4C64, nullptr },
    { "PEM_HKEPS10", 0x4C68, nullptr },
    { "PEM_HKEPS11", 0x4C6C, nullptr },
    { "PEM_HKEFLT0", 0x4C80, nullptr },
    { "PEM_HKEFLT1", 0x4C84, nullptr },
    { "PEM_HKEFLT2", 0x4C88, nullptr },
    { "PEM_HKEFLT3", 0x4C8C, nullptr },
    { "PEM_HKEFLT4", 0x4C90, nullptr },
    { "PEM_HKEFLT5", 0x4C94, nullptr },
    { "PEM_HKEFLT6", 0x4C98, nullptr },
    { "PEM_HKEFLT7", 0x4C9C, nullptr },
    { "PEM_HKEFLT8", 0x4CA0, nullptr },
    { "PEM_HKEFLT9", 0x4CA4, nullptr },
    { "PEM_HKEFLT10", 0x4CA8, nullptr },
    { "PEM_HKEFLT11", 0x4CAC, nullptr },
    { "PEM_HKESTAT", 0x4CC0, nullptr },
    { "PEM_HKESCLR", 0x4D00, nullptr },
    { "PEM_WRECTL0", 0x5000, nullptr },
    { "PEM_WREPS0", 0x5040, nullptr },
    { "PEM_WREFLT0", 0x5080, nullptr },
    { "PEM_WRESTAT", 0x50C0, nullptr },
    { "PEM_WRESCLR", 0x5100, nullptr },
    { "PEM_CERMAP_A", 0x5800, nullptr },
    { "PEM_CERMAP_B", 0x5804, nullptr },
    { "PEM_CERMAP_C", 0x5808, nullptr },
    { "PEM_HKERMAP_A", 0x5840, nullptr },
    { "PEM_HKERMAP_B", 0x5844, nullptr },
    { "PEM_HKERMAP_C", 0x5848, nullptr },
    { "PEM_CEDMAP_A", 0x58C0, nullptr },
    { "PEM_CEDMAP_B", 0x58C4, nullptr },
    { "PEM_CEDMAP_C", 0x58C8, nullptr },
    { "PEM_HKEDMAP_A", 0x5900, nullptr },
    { "PEM_HKEDMAP_B", 0x5904, nullptr },
    { "PEM_HKEDMAP_C", 0x5908, nullptr },
    { "PEM_ERSTAT", 0x5980, nullptr },
    { "PEM_ERSCLR", 0x59C0, nullptr },
    { "PEM_CNRMAP_A", 0x5C00, nullptr },
    { "PEM_HKNRMAP_A", 0x5C40, nullptr },
    { "PEM_CNDMAP_A", 0x5CC0, nullptr },
    { "PEM_HKNDMAP_A", 0x5D00, nullptr },
    { "PEM_NRSTAT", 0x5D80, nullptr },
    { "PEM_NRSCLR", 0x5DC0, nullptr },
};

// Block ADC, in address order
constexpr SRegisterRow adcRegisters[] = {
    { "ADC_GCTL", 0x6000, nullptr },
    { "ADC_CLKCTL", 0x6004, nullptr },
    { "ADC_CHSEL", 0x6008, nullptr },
    { "ADC_START", 0x600C, nullptr },
    { "ADC_GSTAT", 0x6010, nullptr },
    { "ADC_GSTAT_CLR", 0x6014, nullptr },
    { "ADC_CSTAT", 0x6018, nullptr },
    { "ADC_CSTAT_CLR", 0x601C, nullptr },
    { "ADC_CSTAT_SET", 0x6020, nullptr },
    { "ADC_CMPOUT", 0x6024, nullptr },
    { "ADC_SRDLY", 0x6028, nullptr },
    { "ADC_MXDLY", 0x602C, nullptr },
    { "ADC_CONVDLY", 0x6030, nullptr },
    { "ADC_ACQDLYSEL0", 0x6034, nullptr },
    { "ADC_ACQDLYSEL1", 0x6038, nullptr },
    { "ADC_MISC", 0x603C, nullptr },
    { "ADC_FILTER0", 0x6040, nullptr },
    { "ADC_FILTER1", 0x6044, nullptr },
    { "ADC_FREADY", 0x6048, nullptr },
    { "ADC_ABORT", 0x604C, nullptr },
    { "ADC_ACQDLY0", 0x6080, nullptr },
    { "ADC_ACQDLY1", 0x6084, nullptr },
    { "ADC_CCTL0", 0x6100, nullptr },
    { "ADC_CCTL1", 0x6104, nullptr },
    { "ADC_CCTL2", 0x6108, nullptr },
    { "ADC_CCTL3", 0x610C, nullptr },
    { "ADC_CCTL4", 0x6110, nullptr },
    { "ADC_CCTL5", 0x6114, nullptr },
    { "ADC_CCTL6", 0x6118, nullptr },
    { "ADC_CCTL7", 0x611C, nullptr },
    { "ADC_CCTL8", 0x6120, nullptr },
    { "ADC_CCTL9", 0x6124, nullptr },
    { "ADC_CCTL10", 0x6128, nullptr },
    { "ADC_CCTL11", 0x612C, nullptr },
    { "ADC_CCTL12", 0x6130, nullptr },
    { "ADC_CCTL13", 0x6134, nullptr },
    { "ADC_CCTL14", 0x6138, nullptr },
    { "ADC_CCTL15", 0x613C, nullptr },
    { "ADC_ABUF0", 0x6180, "VIn" },
    { "ADC_ABUF1", 0x6184, "VOut" },
    { "ADC_ABUF2", 0x6188, "IntTemp" },
    { "ADC_ABUF3", 0x618C, "ExtTemp phase0" },
    { "ADC_ABUF4", 0x6190, "ExtTemp phase1" },
    { "ADC_ABUF5", 0x6194, "SMBus Addr0" },
    { "ADC_ABUF6", 0x6198, "SMBus Addr1" },
    { "ADC_ABUF7", 0x619C, "RTune" },
    { "ADC_ABUF8", 0x61A0, "RVSet" },
    { "ADC_ABUF9", 0x61A4, "Test Input" },
    { "ADC_HWTRIG0", 0x6200, nullptr },
};

// Block SVID, in address order
constexpr SRegisterRow svidRegisters[] = {
    { "SVID_CTRL", 0x1800, nullptr },
    { "SVID_ID0", 0x1804, nullptr },
    { "SVID_ID1", 0x1808, nullptr },
    { "SVID_0RAIL", 0x180C, nullptr },
    { "SVID_0STATUS", 0x1810, nullptr },
    { "SVID_0TZONE", 0x1814, nullptr },
    { "SVID_0IOUT", 0x1818, nullptr },
    { "SVID_0VOUT", 0x181C, nullptr },
    { "SVID_0TEMP", 0x1820, nullptr },
    { "SVID_0POUT", 0x1824, nullptr },
    { "SVID_0IIN", 0x1828, nullptr },
    { "SVID_0VIN", 0x182C, nullptr },
    { "SVID_0PIN", 0x1830, nullptr },
    { "SVID_0VR0", 0x1834, nullptr },
    { "SVID_0VR1", 0x1838, nullptr },
    { "SVID_0VR2", 0x183C, nullptr },
    { "SVID_1RAIL", 0x184C, nullptr },
    { "SVID_1STATUS", 0x1850, nullptr },
    { "SVID_1TZONE", 0x1854, nullptr },
    { "SVID_1IOUT", 0x1858, nullptr },
    { "SVID_1VOUT", 0x185C, nullptr },
    { "SVID_1TEMP", 0x1860, nullptr },
    { "SVID_1POUT", 0x1864, nullptr },
    { "SVID_1IIN", 0x1868, nullptr },
    { "SVID_1VIN", 0x186C, nullptr },
    { "SVID_1PIN", 0x1870, nullptr },
    { "SVID_1VR0", 0x1874, nullptr },
    { "SVID_1VR1", 0x1878, nullptr },
    { "SVID_1VR2", 0x187C, nullptr },
    { "SVID_DEBUG0", 0x1880, nullptr },
    { "SVID_DEBUG1", 0x1884, nullptr },
};

struct SBlock {
    const char* name;
    int width; // hexadecimal digits
    const SRegisterRow* rows;
    int rowCount;
};

template<int N>
constexpr SBlock block(const char* name, int width, const SRegisterRow (&rows)[N])
{
    return { name, width, rows, N };
}

// In this order the blocks are named, filled and listed.
constexpr SBlock blockTable[] = {
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "CMC"), 4, cmcRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "SMB"), 8, smbRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "GPIO"), 8, gpioRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "OTP"), 8, otpRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "GLUE"), 8, glueRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "VRC"), 8, vrcRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "PEM"), 8, pemRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "ADC"), 8, adcRegisters),
    block(QT_TRANSLATE_NOOP("BelvantaRegisterModel", "SVID"), 8, svidRegisters),
};

constexpr int rowTotal()
{
    int total = 0;
    for (const SBlock& b : blockTable)
        total += b.rowCount;
    return total;
}

// Registers that some revisions place at other CMC addresses, in move order.
struct SMove {
    const char* name;
    int address;
};

// The combined low-VIN word and the registers after it shift down by two.
const SMove combinedLowVinMoves[] = {
    { "CMC_MFR_LOW_VIN_ENTER_EXIT", 0x44 },
    { "CMC_MFR_VIN_RD_FACTOR", 0x45 },
    { "CMC_MFR_IOUT_RD_FACTOR", 0x46 },
    { "CMC_MFR_SPECIAL_FUNCTION", 0x47 },
    { "CMC_MFR_VINFFADV_T1_CFG", 0x48 },
    { "CMC_MFR_VINFFADV_T2_CFG", 0x49 },
    { "CMC_MFR_VINFFADV_DELTA", 0x4A },
    { "CMC_MFR_VOUT_CAL_GAIN", 0x4B },
};

const SMove statusMoves[] = {
    { "CMC_OP_STATUS", 0x00 },
    { "CMC_OP_STATUS_IRQ", 0x01 },
    { "CMC_FLT_STATUS", 0x02 },
};

const SMove lowTempMoves[] = {
    { "CMC_FLT_DLY_INIT", 0x33 },
    { "CMC_FLT_DLY", 0x34 },
    { "CMC_MFR_LOW_TEMP_ENTER", 0x38 },
    { "CMC_MFR_LOW_TEMP_EXIT", 0x39 },
    { "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 0x3A },
};

const SMove combinedLowTempMoves[] = {
    { "CMC_MFR_LOW_TEMP_ENTER_EXIT", 0x38 },
    { "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 0x39 },
};

bool isAtLeast(const QString& revision, const char* threshold)
{
    return compareRevisions(revision, QLatin1String(threshold)) >= 0;
}

} // namespace

static_assert(rowTotal() == BelvantaRegisterModel::tableRegisterCount,
    "the register table and the register values disagree");
static_assert(sizeof(blockTable) / sizeof(blockTable[0]) == BelvantaRegisterModel::blockCount,
    "one block list per block");

BelvantaRegisterModel::BelvantaRegisterModel(QObject* parent) : RegisterModelBase(parent) { }

BelvantaRegisterModel::~BelvantaRegisterModel() = default;

void BelvantaRegisterModel::initialize()
{
    // Without a revision the layout follows the newest supported firmware.
    if (revision.isEmpty() || revision.size() == 4)
        revision = ImageServices::instance().latestFirmware(4);

    for (int b = 0; b < blockCount; ++b) {
        blockLists[b].init(tr(blockTable[b].name));
        blocks.append(&blockLists[b]);
    }
    int index = 0;
    for (int b = 0; b < blockCount; ++b) {
        const SBlock& block = blockTable[b];
        for (int r = 0; r < block.rowCount; ++r) {
            const SRegisterRow& row = block.rows[r];
            tableRegisters[index++].initRegister(&blockLists[b], block.width,
                QLatin1String(row.name), row.address,
                row.description ? QLatin1String(row.description) : QString());
        }
    }
    addRegisterAlias(
        QStringLiteral("CMC_OPERATION_ON_OFF_CONFIG"), QStringLiteral("CMC_ON_OFF_CONFIG"));
    applyRevisionSteps(revision);
}

void BelvantaRegisterModel::applyRevisionSteps(const QString& r)
{
    // Revisions 00.94.40 to 00.94.99 combine the low-VIN and low-temperature words.
    if (isAtLeast(r, "RevB 00.94.00") && !isAtLeast(r, "RevB 00.95.00")
        && isAtLeast(r, "RevB 00.94.40")) {
        defineLateRegister(CMC_MFR_LOW_VIN_ENTER_EXIT, "CMC_MFR_LOW_VIN_ENTER_EXIT");
        defineLateRegister(CMC_MFR_LOW_TEMP_ENTER_EXIT, "CMC_MFR_LOW_TEMP_ENTER_EXIT");
        defineLateRegister(CMC_MFR_LOW_TEMP_WIN_FLT_DELTA, "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA");
        for (const SMove& move : combinedLowVinMoves)
            moveRegister(move.name, move.address);
        moveRegister("CMC_MFR_LOW_TEMP_ENTER_EXIT", 0x4C);
        moveRegister("CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", 0x4D);
    }

    if (!isAtLeast(r, "RevB 00.98.00") || isAtLeast(r, "RevB 00.99.00"))
        return;
    if (isAtLeast(r, "RevB 00.98.24")) {
        for (const SMove& move : statusMoves)
            moveRegister(move.name, move.address);
    }
    if (isAtLeast(r, "RevB 00.98.38")) {
        defineLateRegister(CMC_MFR_LOW_TEMP_ENTER, "CMC_MFR_LOW_TEMP_ENTER");
        defineLateRegister(CMC_MFR_LOW_TEMP_EXIT, "CMC_MFR_LOW_TEMP_EXIT");
        defineLateRegister(CMC_MFR_LOW_TEMP_WIN_FLT_DELTA, "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA");
        for (const SMove& move : lowTempMoves)
            moveRegister(move.name, move.address);
        freeAddress(0x77);
    }
    if (isAtLeast(r, "RevB 00.98.51")) {
        defineLateRegister(CMC_MFR_LOW_VIN_ENTER_EXIT, "CMC_MFR_LOW_VIN_ENTER_EXIT");
        defineLateRegister(CMC_MFR_LOW_TEMP_ENTER_EXIT, "CMC_MFR_LOW_TEMP_ENTER_EXIT");
        for (const SMove& move : combinedLowTempMoves)
            moveRegister(move.name, move.address);
        freeAddress(0x3A);
        for (const SMove& move : combinedLowVinMoves)
            moveRegister(move.name, move.address);
        freeAddress(0x4C);
        freeAddress(0x4D);
        freeAddress(0x77);
    }
}

void BelvantaRegisterModel::defineLateRegister(DMTHexCode& lateRegister, const char* name)
{
    lateRegister.initRegister(&blockLists[0], 4, QLatin1String(name), -1, QString());
}

void BelvantaRegisterModel::moveRegister(const char* name, int address)
{
    setRegisterAddress(QLatin1String(name), address, true);
}

void BelvantaRegisterModel::freeAddress(int address)
{
    setRegisterAddress(noRegister, address, true);
}
