#include "PimoRegisterModel.h"

#include "ImageServices.h"
#include "Revision.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace {

enum Block { Cmc, Smb, Gpio, Otp, Glue, Vrc, Pem, Adc };

// Width in hexadecimal digits: the CMC registers are 16 bits wide.
int widthOf(Block block)
{
    return block == Cmc ? 4 : 8;
}

const char* const fromRevA010247 = "RevA 01.02.47";
const char* const fromRevA010253 = "RevA 01.02.53";
const char* const fromRevA010258 = "RevA 01.02.58";
const char* const registersFromRevA010263 = "RevA 01.02.63";

// The revision thresholds in the order their rules run.
const char* const thresholds[] = { fromRevA010247, fromRevA010253, fromRevA010258, registersFromRevA010263 };

struct SRegisterRow {
    Block block;
    const char* name;
    int address;
    const char* description;
    const char* from = nullptr; // defined only from this revision on, without address
};

// One row per register, in definition order; the rows with a revision are
// defined by the revision rules and get their addresses from them.
const SRegisterRow registerRows[] = {
    { Cmc, "CMC_OP_STATUS", 0x0000, nullptr },
    { Cmc, "CMC_OP_STATUS_IRQ", 0x0001, nullptr },
    { Cmc, "CMC_FLT_STATUS", 0x0002, nullptr },
    { Cmc, "CMC_MAIN_SR3", 0x0003, nullptr },
    { Cmc, "CMC_MAIN_SR4", 0x0004, nullptr },
    { Cmc, "CMC_MAIN_SR5", 0x0005, nullptr },
    { Cmc, "CMC_MAIN_SR6", 0x0006, nullptr },
    { Cmc, "CMC_MAIN_SR7", 0x0007, nullptr },
    { Cmc, "CMC_MAIN_LR0", 0x0008, nullptr },
    { Cmc, "CMC_MAIN_LR1", 0x0009, nullptr },
    { Cmc, "CMC_MAIN_LR2", 0x000A, nullptr },
    { Cmc, "CMC_MAIN_LR3", 0x000B, nullptr },
    { Cmc, "CMC_MAIN_LR4", 0x000C, nullptr },
    { Cmc, "CMC_MAIN_LR5", 0x000D, nullptr },
    { Cmc, "CMC_MAIN_LR6", 0x000E, nullptr },
    { Cmc, "CMC_MAIN_LR7", 0x000F, nullptr },
    { Cmc, "CMC_PMB_ACCESS_MODE", 0x0010, nullptr },
    { Cmc, "CMC_PMB_ADDRESS_POINTER", 0x0011, nullptr },
    { Cmc, "CMC_PMB_LR2", 0x0012, nullptr },
    { Cmc, "CMC_PMB_LR3", 0x0013, nullptr },
    { Cmc, "CMC_PMB_ACTIVE_CMD", 0x0014, nullptr },
    { Cmc, "CMC_PMB_BYTE_CNT", 0x0015, nullptr },
    { Cmc, "CMC_PMB_TABLE_PTR", 0x0016, nullptr },
    { Cmc, "CMC_PMB_PSTATE", 0x0017, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR0", 0x0018, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR1", 0x0019, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR2", 0x001A, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR3", 0x001B, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR4", 0x001C, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR5", 0x001D, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR6", 0x001E, nullptr },
    { Cmc, "CMC_PMB_CMDEXEC_LR7", 0x001F, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR0", 0x0020, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR1", 0x0021, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR2", 0x0022, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR3", 0x0023, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR4", 0x0024, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR5", 0x0025, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR6", 0x0026, nullptr },
    { Cmc, "CMC_INT_HANDLER_LR7", 0x0027, nullptr },
    { Cmc, "CMC_SEGMENT5_LR0", 0x0028, nullptr },
    { Cmc, "CMC_SEGMENT5_LR1", 0x0029, nullptr },
    { Cmc, "CMC_SEGMENT5_LR2", 0x002A, nullptr },
    { Cmc, "CMC_SEGMENT5_LR3", 0x002B, nullptr },
    { Cmc, "CMC_SEGMENT5_LR4", 0x002C, nullptr },
    { Cmc, "CMC_SEGMENT5_LR5", 0x002D, nullptr },
    { Cmc, "CMC_SEGMENT5_LR6", 0x002E, nullptr },
    { Cmc, "CMC_SEGMENT5_LR7", 0x002F, nullptr },
    { Cmc, "CMC_SEGMENT6_LR0", 0x0030, nullptr },
    { Cmc, "CMC_SEGMENT6_LR1", 0x0031, nullptr },
    { Cmc, "CMC_SEGMENT6_LR2", 0x0032, nullptr },
    { Cmc, "CMC_SEGMENT6_LR3", 0x0033, nullptr },
    { Cmc, "CMC_SEGMENT6_LR4", 0x0034, nullptr },
    { Cmc, "CMC_SEGMENT6_LR5", 0x0035, nullptr },
    { Cmc, "CMC_SEGMENT6_LR6", 0x0036, nullptr },
    { Cmc, "CMC_SEGMENT6_LR7", 0x0037, nullptr },
    { Cmc, "CMC_SEGMENT7_LR0", 0x0038, nullptr },
    { Cmc, "CMC_PMB_CMCBUS_ADAPTOR_HIGH", 0x0039, nullptr },
    { Cmc, "CMC_OTP_CTL", 0x003A, nullptr },
    { Cmc, "CMC_SYSTEM_TICK", 0x003B, nullptr },
    { Cmc, "CMC_OTP_CONFIG_STATUS", 0x003C, nullptr },
    { Cmc, "CMC_OTP_PMB_FULL_ADDR", 0x003D, nullptr },
    { Cmc, "CMC_OTP_LAST_NON_PMB_ADDR", 0x003E, nullptr },
    { Cmc, "CMC_VOTPCS", 0x003F, nullptr },
    { Cmc, "CMC_VOTPD", 0x0040, nullptr },
    { Cmc, "CMC_PHASE", 0x0041, nullptr },
    { Cmc, "CMC_V_EVT_EN_MAP", 0x0042, nullptr },
    { Cmc, "CMC_HK_EVT_EN_MAP", 0x0043, nullptr },
    { Cmc, "CMC_FLT_RSP_EN", 0x0044, nullptr },
    { Cmc, "CMC_FLT_STATUS_EXT", 0x0045, nullptr },
    { Cmc, "CMC_FLT_DLY_OT", 0x0046, nullptr },
    { Cmc, "CMC_FLT_DLY_IOT", 0x0047, nullptr },
    { Cmc, "CMC_FLT_RETRY0", 0x0048, nullptr },
    { Cmc, "CMC_FLT_RETRY1", 0x0049, nullptr },
    { Cmc, "CMC_FLT_RETRY2", 0x004A, nullptr },
    { Cmc, "CMC_FLT_RETRY3", 0x004B, nullptr },
    { Cmc, "CMC_FEATURES_CTRL", 0x004C, nullptr },
    { Cmc, "CMC_OPERATION_ON_OFF_CONFIG", 0x004D, nullptr },
    { Cmc, "CMC_TRIM_TSENSE_INT_REFV", 0x004E, nullptr },
    { Cmc, "CMC_TRIM_TSENSE_INT_SEN", 0x004F, nullptr },
    { Cmc, "CMC_MFR_TSENSE_EXT_SEN", 0x0050, nullptr },
    { Cmc, "CMC_MFR_ISENSE_TEMPCxSENSE", 0x0051, nullptr },
    { Cmc, "CMC_MFR_VIN_RD_FACTOR", 0x0052, nullptr },
    { Cmc, "CMC_MFR_IOUT_RD_FACTOR", 0x0053, nullptr },
    { Cmc, "CMC_MFR_VINFFADV_T1_CFG", 0x0054, nullptr },
    { Cmc, "CMC_MFR_VINFFADV_T2_CFG", 0x0055, nullptr },
    { Cmc, "CMC_MFR_VINFFADV_DELTA", 0x0056, nullptr },
    { Cmc, "CMC_MFR_VOUT_CAL_GAIN", 0x0057, nullptr },
    { Cmc, "CMC_VOUT_CMD", 0x0058, nullptr },
    { Cmc, "CMC_VOUT_TRIM", 0x0059, nullptr },
    { Cmc, "CMC_VOUT_CAL_OFFSET", 0x005A, nullptr },
    { Cmc, "CMC_VOUT_MARGIN_HIGH", 0x005B, nullptr },
    { Cmc, "CMC_VOUT_MARGIN_LOW", 0x005C, nullptr },
    { Cmc, "CMC_VOUT_OFF", 0x005D, nullptr },
    { Cmc, "CMC_MFR_VOUT_CMD_WR_FACTOR", 0x005E, nullptr },
    { Cmc, "CMC_MFR_VOUT_RD_FACTOR", 0x005F, nullptr },
    { Cmc, "CMC_VOUT_OV_FAULT_RESPONSE", 0x0060, nullptr },
    { Cmc, "CMC_VOUT_UV_FAULT_RESPONSE", 0x0061, nullptr },
    { Cmc, "CMC_TEMP0_FAULT_RESPONSE", 0x0062, nullptr },
    { Cmc, "CMC_TEMP1_FAULT_RESPONSE", 0x0063, nullptr },
    { Cmc, "CMC_TEMP2_FAULT_RESPONSE", 0x0064, nullptr },
    { Cmc, "CMC_TEMP3_FAULT_RESPONSE", 0x0065, nullptr },
    { Cmc, "CMC_PTOK_FAULT_RESPONSE", 0x0066, nullptr },
    { Cmc, "CMC_CBC_LIM_FAULT_RESPONSE", 0x0067, nullptr },
    { Cmc, "CMC_IOUT_OC_LV_FAULT_RESPONSE", 0x0068, nullptr },
    { Cmc, "CMC_VIN_UV_FAULT_RESPONSE", 0x0069, nullptr },
    { Cmc, "CMC_VIN_OV_FAULT_RESPONSE", 0x006A, nullptr },
    { Cmc, "CMC_OVL_FAULT_RESPONSE", 0x006B, nullptr },
    { Cmc, "CMC_IOUT_OC_FAULT_RESPONSE", 0x006C, nullptr },
    { Cmc, "CMC_OT_FAULT_RESPONSE", 0x006D, nullptr },
    { Cmc, "CMC_IOT_FAULT_RESPONSE", 0x006E, nullptr },
    { Cmc, "CMC_MFR_IOT_FAULT_LIMIT", 0x006F, nullptr },
    { Cmc, "CMC_MFR_IOT_WARN_LIMIT", 0x0070, nullptr },
    { Cmc, "CMC_OT_FAULT_LIMIT", 0x0071, nullptr },
    { Cmc, "CMC_OT_WARN_LIMIT", 0x0072, nullptr },
    { Cmc, "CMC_MFR_TSENSE_EXT_REFV0", 0x0073, nullptr },
    { Cmc, "CMC_MFR_TSENSE_EXT_REFV1", 0x0074, nullptr },
    { Cmc, "CMC_MFR_TSENSE_EXT_REFV2", 0x0075, nullptr },
    { Cmc, "CMC_MFR_TSENSE_EXT_REFV3", 0x0076, nullptr },
    { Cmc, "CMC_TEMP_ON_INT", 0x0077, nullptr },
    { Cmc, "CMC_TEMP_ON_EXT", 0x0078, nullptr },
    { Cmc, "CMC_MFR_WRITE_PROTECT", 0x0079, nullptr },
    { Cmc, "CMC_VOUT_MAX", 0x007A, nullptr },
    { Cmc, "CMC_VOUT_MIN", 0x007B, nullptr },
    { Cmc, "CMC_VRC_SCTL", 0x1500, nullptr },
    { Cmc, "CMC_STORE_CONFIG_HDR_ADDR", 0x1504, nullptr },
    { Cmc, "CMC_STORE_CONFIG_HDR_MASK", 0x1508, nullptr },
    { Cmc, "CMC_STORE_CONFIG_HDR_OFFSET", 0x150C, nullptr },
    { Cmc, "CMC_IOUT_CAL_GAIN_OFFSET0", 0x1510, nullptr },
    { Cmc, "CMC_IOUT_CAL_GAIN_OFFSET1", 0x1514, nullptr },
    { Cmc, "CMC_IOUT_CAL_GAIN_OFFSET2", 0x1518, nullptr },
    { Cmc, "CMC_IOUT_CAL_GAIN_OFFSET3", 0x151C, nullptr },
    { Cmc, "CMC_TEMP_DISABLE_DIV", 0x1520, nullptr },
    { Cmc, "CMC_MFR_CBC_PDCHS0_TH", 0x1524, nullptr },
    { Cmc, "CMC_ADDR1_ADDR0_INDECES", 0x1528, nullptr },
    { Cmc, "CMC_RVSET_RTUNE_INDECES", 0x152C, nullptr },
    { Cmc, "CMC_MFR_PIN_CONFIG", 0x1530, nullptr },
    { Cmc, "CMC_MFR_RTUNE_CONFIG", 0x1534, nullptr },
    { Cmc, "CMC_MFR_SEQ_DLY_SCALES", 0x1538, nullptr },
    { Cmc, "CMC_VRC_COEFFICIENTS_SCALE", 0x153C, nullptr },
    { Smb, "SMB_SMBSDA", 0x0800, nullptr },
    { Smb, "SMB_SMBST", 0x0804, nullptr },
    { Smb, "SMB_SMBCST", 0x0808, nullptr },
    { Smb, "SMB_SMBCTL1", 0x080C, nullptr },
    { Smb, "SMB_SMBADDR", 0x0810, nullptr },
    { Smb, "SMB_SMBCTL2", 0x0814, nullptr },
    { Smb, "SMB_SMBTOPR", 0x0818, nullptr },
    { Smb, "SMB_SMBCTL3", 0x081C, nullptr },
    { Gpio, "GPIO_PXALT", 0x0C00, nullptr },
    { Gpio, "GPIO_PXDIR", 0x0C04, nullptr },
    { Gpio, "GPIO_PXDIN", 0x0C08, nullptr },
    { Gpio, "GPIO_PXDOUT", 0x0C0C, nullptr },
    { Gpio, "GPIO_PXWKPE", 0x0C10, nullptr },
    { Gpio, "GPIO_PXIE", 0x0C18, nullptr },
    { Gpio, "GPIO_PXWKPD", 0x0C20, nullptr },
    { Otp, "OTP_CTRL", 0x1000, nullptr },
    { Otp, "OTP_ADDR_WR", 0x1004, nullptr },
    { Otp, "OTP_ADDR_RD", 0x1008, nullptr },
    { Otp, "OTP_DATA", 0x100C, nullptr },
    { Otp, "OTP_OTP_MR", 0x1010, nullptr },
    { Otp, "OTP_IPS_MRR", 0x1014, nullptr },
    { Otp, "OTP_IPS_MPP", 0x1018, nullptr },
    { Otp, "OTP_PROG_VRR", 0x101C, nullptr },
    { Otp, "OTP_PROG_TRP", 0x1020, nullptr },
    { Otp, "OTP_PROG_TPP", 0x1024, nullptr },
    { Otp, "OTP_STATUS", 0x1028, nullptr },
    { Otp, "OTP_SCLR", 0x102C, nullptr },
    { Otp, "OTP_CRC_ADDR", 0x1030, nullptr },
    { Otp, "OTP_CRC_POLY", 0x1034, nullptr },
    { Otp, "OTP_CRC_GEN", 0x1038, nullptr },
    { Otp, "OTP_CRC_EXP", 0x103C, nullptr },
    { Otp, "OTP1_CTRL", 0x1C00, nullptr },
    { Otp, "OTP1_ADDR_WR", 0x1C04, nullptr },
    { Otp, "OTP1_ADDR_RD", 0x1C08, nullptr },
    { Otp, "OTP1_DATA", 0x1C0C, nullptr },
    { Otp, "OTP1_OTP_MR", 0x1C10, nullptr },
    { Otp, "OTP1_IPS_MRR", 0x1C14, nullptr },
    { Otp, "OTP1_IPS_MPP", 0x1C18, nullptr },
    { Otp, "OTP1_PROG_VRR", 0x1C1C, nullptr },
    { Otp, "OTP1_PROG_TRP", 0x1C20, nullptr },
    { Otp, "OTP1_PROG_TPP", 0x1C24, nullptr },
    { Otp, "OTP1_STATUS", 0x1C28, nullptr },
    { Otp, "OTP1_SCLR", 0x1C2C, nullptr },
    { Otp, "OTP1_CRC_ADDR", 0x1C30, nullptr },
    { Otp, "OTP1_CRC_POLY", 0x1C34, nullptr },
    { Otp, "OTP1_CRC_GEN", 0x1C38, nullptr },
    { Otp, "OTP1_CRC_EXP", 0x1C3C, nullptr },
    { Otp, "OTP2_CTRL", 0x1800, nullptr },
    { Otp, "OTP2_ADDR_WR", 0x1804, nullptr },
    { Otp, "OTP2_ADDR_RD", 0x1808, nullptr },
    { Otp, "OTP2_DATA", 0x180C, nullptr },
    { Otp, "OTP2_OTP_MR", 0x1810, nullptr },
    { Otp, "OTP2_IPS_MRR", 0x1814, nullptr },
    { Otp, "OTP2_IPS_MPP", 0x1818, nullptr },
    { Otp, "OTP2_PROG_VRR", 0x181C, nullptr },
    { Otp, "OTP2_PROG_TRP", 0x1820, nullptr },
    { Otp, "OTP2_PROG_TPP", 0x1824, nullptr },
    { Otp, "OTP2_STATUS", 0x1828, nullptr },
    { Otp, "OTP2_SCLR", 0x182C, nullptr },
    { Otp, "OTP2_CRC_ADDR", 0x1830, nullptr },
    { Otp, "OTP2_CRC_POLY", 0x1834, nullptr },
    { Otp, "OTP2_CRC_GEN", 0x1838, nullptr },
    { Otp, "OTP2_CRC_EXP", 0x183C, nullptr },
    { Glue, "GLUE_CLKCNTL", 0x1414, nullptr },
    { Glue, "GLUE_PGOODCNTL", 0x1424, nullptr },
    { Glue, "GLUE_SWRSTCNTL", 0x1428, nullptr },
    { Glue, "GLUE_BROMCNTL", 0x142C, nullptr },
    { Glue, "GLUE_HWREV", 0x1430, nullptr },
    { Glue, "GLUE_DRVCNTL", 0x1438, nullptr },
    { Glue, "GLUE_DPWMCNTL", 0x141C, nullptr },
    { Glue, "GLUE_AMODCNTL", 0x1420, nullptr },
    { Glue, "GLUE_AMODCNTL2", 0x145C, nullptr },
    { Glue, "GLUE_VREFCNTL", 0x1434, nullptr },
    { Glue, "GLUE_ISNSCNTL", 0x143C, nullptr },
    { Glue, "GLUE_TIMERCNTL", 0x1418, nullptr },
    { Glue, "GLUE_TRIM_ISNS0", 0x1440, nullptr },
    { Glue, "GLUE_TRIM_ISNS1", 0x1444, nullptr },
    { Glue, "GLUE_TRIM_ISNS2", 0x1484, nullptr },
    { Glue, "GLUE_TRIM_ISNS3", 0x1488, nullptr },
    { Glue, "GLUE_TRIM_PSU2", 0x1448, nullptr },
    { Glue, "GLUE_TRIM_PSU3", 0x144C, nullptr },
    { Glue, "GLUE_TRIM_PSU4", 0x1450, nullptr },
    { Glue, "GLUE_TRIM_PSU5", 0x1454, nullptr },
    { Glue, "GLUE_TRIM_DPWM", 0x1458, nullptr },
    { Glue, "GLUE_TEST_ACCESS", 0x1460, nullptr },
    { Glue, "GLUE_TEST_CH0", 0x1464, nullptr },
    { Glue, "GLUE_TEST_CH1", 0x1468, nullptr },
    { Glue, "GLUE_TEST_CH2", 0x146C, nullptr },
    { Glue, "GLUE_TEST_CH3", 0x1470, nullptr },
    { Glue, "GLUE_TEST_CTL0", 0x1474, nullptr },
    { Glue, "GLUE_TEST_CTL1", 0x1478, nullptr },
    { Glue, "GLUE_TEST_CTL2", 0x147C, nullptr },
    { Glue, "GLUE_TEST_CTL2EX", 0x148C, nullptr },
    { Glue, "GLUE_TEST_CTL3", 0x1480, nullptr },
    { Glue, "GLUE_WDOG_KICK", 0x14C0, nullptr },
    { Glue, "GLUE_WDOG_DURATION", 0x14C4, nullptr },
    { Glue, "GLUE_STARTUP", 0x14A4, nullptr },
    { Vrc, "VRC_MCTL", 0x8000, nullptr },
    { Vrc, "VRC_MSTAT", 0x8040, nullptr },
    { Vrc, "VRC_MPDRST", 0x8080, nullptr },
    { Vrc, "VRC_MPDRST2", 0x8084, nullptr },
    { Vrc, "VRC_SCCTL", 0x80C0, nullptr },
    { Vrc, "VRC_SCKP", 0x80C4, nullptr },
    { Vrc, "VRC_SCKI", 0x80C8, nullptr },
    { Vrc, "VRC_SCLMTMIN", 0x80CC, nullptr },
    { Vrc, "VRC_SCLMTMAX", 0x80D0, nullptr },
    { Vrc, "VRC_SCSHFT", 0x80D4, nullptr },
    { Vrc, "VRC_SCDCO", 0x80D8, nullptr },
    { Vrc, "VRC_FBDAC", 0x84C0, nullptr },
    { Vrc, "VRC_AVPCTL", 0x8500, nullptr },
    { Vrc, "VRC_AVPRLL", 0x8540, nullptr },
    { Vrc, "VRC_FBDACAVP", 0x8580, nullptr },
    { Vrc, "VRC_CBCEN", 0x85C0, nullptr },
    { Vrc, "VRC_CBCDCOR0", 0x8600, nullptr },
    { Vrc, "VRC_CBCDCOR1", 0x8604, nullptr },
    { Vrc, "VRC_CBCDCOR2", 0x8608, nullptr },
    { Vrc, "VRC_CBCDCOR3", 0x860C, nullptr },
    { Vrc, "VRC_CBCSAT", 0x8640, nullptr },
    { Vrc, "VRC_CBCL", 0x8680, nullptr },
    { Vrc, "VRC_CBCGC", 0x86C0, nullptr },
    { Vrc, "VRC_CBCKA1", 0x8700, nullptr },
    { Vrc, "VRC_CBCKA2", 0x8740, nullptr },
    { Vrc, "VRC_CBCKB1", 0x8780, nullptr },
    { Vrc, "VRC_CBCKB2", 0x87C0, nullptr },
    { Vrc, "VRC_STRIG", 0x8800, nullptr },
    { Vrc, "VRC_SSTAT", 0x8840, nullptr },
    { Vrc, "VRC_SCLR", 0x8880, nullptr },
    { Vrc, "VRC_SPRE", 0x88C0, nullptr },
    { Vrc, "VRC_SCTL", 0x8900, nullptr },
    { Vrc, "VRC_STRGTR", 0x8940, nullptr },
    { Vrc, "VRC_SDLYR", 0x8980, nullptr },
    { Vrc, "VRC_SSLPR", 0x89C0, nullptr },
    { Vrc, "VRC_SMAXR", 0x8A00, nullptr },
    { Vrc, "VRC_STRGTF", 0x8A40, nullptr },
    { Vrc, "VRC_SDLYF", 0x8A80, nullptr },
    { Vrc, "VRC_SSLPF", 0x8AC0, nullptr },
    { Vrc, "VRC_SMAXF", 0x8B00, nullptr },
    { Vrc, "VRC_DOSEL0", 0x8BC0, nullptr },
    { Vrc, "VRC_DOSEL1", 0x8BC4, nullptr },
    { Vrc, "VRC_DOSEL2", 0x8BC8, nullptr },
    { Vrc, "VRC_DOSEL3", 0x8BCC, nullptr },
    { Vrc, "VRC_DOSEL4", 0x8BD0, nullptr },
    { Vrc, "VRC_DOSEL5", 0x8BD4, nullptr },
    { Vrc, "VRC_DOSEL6", 0x8BD8, nullptr },
    { Vrc, "VRC_DOSEL7", 0x8BDC, nullptr },
    { Vrc, "VRC_FGSLOT", 0x8C00, nullptr },
    { Vrc, "VRC_FGFREQ0", 0x8C40, nullptr },
    { Vrc, "VRC_FGFREQ1", 0x8C44, nullptr },
    { Vrc, "VRC_FGFREQ2", 0x8C48, nullptr },
    { Vrc, "VRC_FGFREQ3", 0x8C4C, nullptr },
    { Vrc, "VRC_FGFREQ4", 0x8C50, nullptr },
    { Vrc, "VRC_FGFREQ5", 0x8C54, nullptr },
    { Vrc, "VRC_TUCTL0", 0x8E00, nullptr },
    { Vrc, "VRC_TUCTL1", 0x8E04, nullptr },
    { Vrc, "VRC_TUCTL2", 0x8E08, nullptr },
    { Vrc, "VRC_TUCTL3", 0x8E0C, nullptr },
    { Vrc, "VRC_TUCTL4", 0x8E10, nullptr },
    { Vrc, "VRC_TUCTL5", 0x8E14, nullptr },
    { Vrc, "VRC_TUCTL6", 0x8E18, nullptr },
    { Vrc, "VRC_TUCTL7", 0x8E1C, nullptr },
    { Vrc, "VRC_TUCTL8", 0x8E20, nullptr },
    { Vrc, "VRC_TUCTL9", 0x8E24, nullptr },
    { Vrc, "VRC_ACTL", 0x9000, nullptr },
    { Vrc, "VRC_ABUF", 0x9040, nullptr },
    { Vrc, "VRC_AOC", 0x9080, nullptr },
    { Vrc, "VRC_ADCM", 0x90C0, nullptr },
    { Vrc, "VRC_ABIN", 0x9100, nullptr },
    { Vrc, "VRC_DCOT", 0x9200, nullptr },
    { Vrc, "VRC_DCFLT", 0x9240, nullptr },
    { Vrc, "VRC_DCLMT", 0x9280, nullptr },
    { Vrc, "VRC_DCMENTBLNK", 0x92C0, nullptr },
    { Vrc, "VRC_ISTAT", 0x9400, nullptr },
    { Vrc, "VRC_ICLR", 0x9440, nullptr },
    { Vrc, "VRC_ICTL", 0x9480, nullptr },
    { Vrc, "VRC_KP_T1", 0x94C0, nullptr },
    { Vrc, "VRC_KP_S1", 0x9500, nullptr },
    { Vrc, "VRC_KP_T2", 0x9540, nullptr },
    { Vrc, "VRC_KI_T1", 0x9580, nullptr },
    { Vrc, "VRC_KI_S1", 0x95C0, nullptr },
    { Vrc, "VRC_KI_T2", 0x9600, nullptr },
    { Vrc, "VRC_KD_T1", 0x9640, nullptr },
    { Vrc, "VRC_KD_S1", 0x9680, nullptr },
    { Vrc, "VRC_KD_T2", 0x96C0, nullptr },
    { Vrc, "VRC_TSC", 0x9700, nullptr },
    { Vrc, "VRC_KPNLM_0", 0x9740, nullptr },
    { Vrc, "VRC_KPNLM_1", 0x9780, nullptr },
    { Vrc, "VRC_TD_T1", 0x97C0, nullptr },
    { Vrc, "VRC_TD_S1", 0x9800, nullptr },
    { Vrc, "VRC_TD_T2", 0x9840, nullptr },
    { Vrc, "VRC_SSC", 0x9880, nullptr },
    { Vrc, "VRC_KPNLM_2", 0x98C0, nullptr },
    { Vrc, "VRC_KPNLM_3", 0x9900, nullptr },
    { Vrc, "VRC_VINFF_NOM", 0x9940, nullptr },
    { Vrc, "VRC_VINFF_K", 0x9980, nullptr },
    { Vrc, "VRC_VINFF_CTL", 0x99C0, nullptr },
    { Vrc, "VRC_ISLOP", 0x9A00, nullptr },
    { Vrc, "VRC_IBUF", 0x9A40, nullptr },
    { Vrc, "VRC_INTMIN", 0x9A80, nullptr },
    { Vrc, "VRC_INTMAX", 0x9AC0, nullptr },
    { Vrc, "VRC_CLCTL", 0x9B00, nullptr },
    { Vrc, "VRC_CLBUF", 0x9B40, nullptr },
    { Vrc, "VRC_CLI", 0x9B80, nullptr },
    { Vrc, "VRC_CLKI", 0x9BC0, nullptr },
    { Vrc, "VRC_PSTAT0", 0x9C00, nullptr },
    { Vrc, "VRC_PSTAT1", 0x9C04, nullptr },
    { Vrc, "VRC_PSTAT2", 0x9C08, nullptr },
    { Vrc, "VRC_PSTAT3", 0x9C0C, nullptr },
    { Vrc, "VRC_PCLR0", 0x9C40, nullptr },
    { Vrc, "VRC_PCLR1", 0x9C44, nullptr },
    { Vrc, "VRC_PCLR2", 0x9C48, nullptr },
    { Vrc, "VRC_PCLR3", 0x9C4C, nullptr },
    { Vrc, "VRC_PCTL0", 0x9C80, nullptr },
    { Vrc, "VRC_PCTL1", 0x9C84, nullptr },
    { Vrc, "VRC_PCTL2", 0x9C88, nullptr },
    { Vrc, "VRC_PCTL3", 0x9C8C, nullptr },
    { Vrc, "VRC_PDCHS0", 0x9CC0, nullptr },
    { Vrc, "VRC_PDCHS1", 0x9CC4, nullptr },
    { Vrc, "VRC_PDCHS2", 0x9CC8, nullptr },
    { Vrc, "VRC_PDCHS3", 0x9CCC, nullptr },
    { Vrc, "VRC_PDC0", 0x9D00, nullptr },
    { Vrc, "VRC_PDC1", 0x9D04, nullptr },
    { Vrc, "VRC_PDC2", 0x9D08, nullptr },
    { Vrc, "VRC_PDC3", 0x9D0C, nullptr },
    { Vrc, "VRC_PDCLS0", 0x9D40, nullptr },
    { Vrc, "VRC_PDCLS1", 0x9D44, nullptr },
    { Vrc, "VRC_PDCLS2", 0x9D48, nullptr },
    { Vrc, "VRC_PDCLS3", 0x9D4C, nullptr },
    { Vrc, "VRC_ISCTL0", 0x9E00, nullptr },
    { Vrc, "VRC_ISCTL1", 0x9E04, nullptr },
    { Vrc, "VRC_ISCTL2", 0x9E08, nullptr },
    { Vrc, "VRC_ISCTL3", 0x9E0C, nullptr },
    { Vrc, "VRC_ISBUF0", 0x9E40, nullptr },
    { Vrc, "VRC_ISBUF1", 0x9E44, nullptr },
    { Vrc, "VRC_ISBUF2", 0x9E48, nullptr },
    { Vrc, "VRC_ISBUF3", 0x9E4C, nullptr },
    { Vrc, "VRC_ISTC0", 0x9E80, nullptr },
    { Vrc, "VRC_ISTC1", 0x9E84, nullptr },
    { Vrc, "VRC_ISTC2", 0x9E88, nullptr },
    { Vrc, "VRC_ISTC3", 0x9E8C, nullptr },
    { Vrc, "VRC_ISBUFTC0", 0x9EC0, nullptr },
    { Vrc, "VRC_ISBUFTC1", 0x9EC4, nullptr },
    { Vrc, "VRC_ISBUFTC2", 0x9EC8, nullptr },
    { Vrc, "VRC_ISBUFTC3", 0x9ECC, nullptr },
    { Vrc, "VRC_OCLMT0", 0x9F00, nullptr },
    { Vrc, "VRC_DELMT0", 0x9F40, nullptr },
    { Vrc, "VRC_DELMT1", 0x9F44, nullptr },
    { Vrc, "VRC_DELMT2", 0x9F48, nullptr },
    { Vrc, "VRC_DELMT3", 0x9F4C, nullptr },
    { Vrc, "VRC_ISLPF0", 0x9F80, nullptr },
    { Vrc, "VRC_ISBFLT0", 0x9FC0, nullptr },
    { Vrc, "VRC_PHCTL", 0xA000, nullptr },
    { Vrc, "VRC_PHEVTEN", 0xA040, nullptr },
    { Vrc, "VRC_PHEVTDIS", 0xA080, nullptr },
    { Vrc, "VRC_PHIEN", 0xA0C0, nullptr },
    { Vrc, "VRC_PHIDIS", 0xA100, nullptr },
    { Vrc, "VRC_PHDISABLE", 0xA140, nullptr },
    { Vrc, "VRC_PHDCRT1", 0xA180, nullptr },
    { Vrc, "VRC_PHDCRT2", 0xA1C0, nullptr },
    { Vrc, "VRC_PHBLNK", 0xA200, nullptr },
    { Vrc, "VRC_PHDCRM1", 0xA240, nullptr },
    { Vrc, "VRC_PHDCRM2", 0xA280, nullptr },
    { Vrc, "VRC_PSR", 0xA3C0, nullptr },
    { Vrc, "VRC_KP_S2", 0xA400, nullptr },
    { Vrc, "VRC_KI_S2", 0xA440, nullptr },
    { Vrc, "VRC_KD_S2", 0xA480, nullptr },
    { Vrc, "VRC_TD_S2", 0xA4C0, nullptr },
    { Vrc, "VRC_KPNLS_0", 0xA500, nullptr },
    { Vrc, "VRC_KPNLS_1", 0xA540, nullptr },
    { Vrc, "VRC_KPNLS_2", 0xA580, nullptr },
    { Vrc, "VRC_KPNLS_3", 0xA5C0, nullptr },
    { Vrc, "VRC_VTCTL", 0xA600, nullptr },
    { Vrc, "VRC_VTSCALF", 0xA640, nullptr },
    { Vrc, "VRC_VINFFADV", 0xA680, nullptr },
    { Vrc, "VRC_VINFFDLY", 0xA6C0, nullptr },
    { Vrc, "VRC_VINFFIBUF", 0xA700, nullptr },
    { Vrc, "VRC_KTL", 0xA740, nullptr },
    { Pem, "PEM_MCTL", 0x4000, nullptr },
    { Pem, "PEM_MSTAT", 0x4040, nullptr },
    { Pem, "PEM_MPDRST", 0x4080, nullptr },
    { Pem, "PEM_GSTAT", 0x40C0, nullptr },
    { Pem, "PEM_MEDP", 0x4100, nullptr },
    { Pem, "PEM_GEDP0", 0x4140, nullptr },
    { Pem, "PEM_GEDP1", 0x4144, nullptr },
    { Pem, "PEM_DOSEL0", 0x4240, nullptr },
    { Pem, "PEM_DOSEL1", 0x4244, nullptr },
    { Pem, "PEM_DOSEL2", 0x4248, nullptr },
    { Pem, "PEM_DOSEL3", 0x424C, nullptr },
    { Pem, "PEM_DOSEL4", 0x4250, nullptr },
    { Pem, "PEM_DOSEL5", 0x4254, nullptr },
    { Pem, "PEM_DOSEL6", 0x4258, nullptr },
    { Pem, "PEM_DOSEL7", 0x425C, nullptr },
    { Pem, "PEM_VSCTL0", 0x4800, nullptr },
    { Pem, "PEM_VSCTL1", 0x4804, nullptr },
    { Pem, "PEM_VSCTL2", 0x4808, nullptr },
    { Pem, "PEM_VSCTL3", 0x480C, nullptr },
    { Pem, "PEM_VSCTL4", 0x4810, nullptr },
    { Pem, "PEM_VSCTL5", 0x4814, nullptr },
    { Pem, "PEM_VSCTL6", 0x4818, nullptr },
    { Pem, "PEM_VSCTL7", 0x481C, nullptr },
    { Pem, "PEM_VEPS0", 0x4840, nullptr },
    { Pem, "PEM_VEPS1", 0x4844, nullptr },
    { Pem, "PEM_VEPS2", 0x4848, nullptr },
    { Pem, "PEM_VEPS3", 0x484C, nullptr },
    { Pem, "PEM_VEPS4", 0x4850, nullptr },
    { Pem, "PEM_VEPS5", 0x4854, nullptr },
    { Pem, "PEM_VEPS6", 0x4858, nullptr },
    { Pem, "PEM_VEPS7", 0x485C, nullptr },
    { Pem, "PEM_VEFLT0", 0x4880, nullptr },
    { Pem, "PEM_VEFLT1", 0x4884, nullptr },
    { Pem, "PEM_VEFLT2", 0x4888, nullptr },
    { Pem, "PEM_VEFLT3", 0x488C, nullptr },
    { Pem, "PEM_VEFLT4", 0x4890, nullptr },
    { Pem, "PEM_VEFLT5", 0x4894, nullptr },
    { Pem, "PEM_VEFLT6", 0x4898, nullptr },
    { Pem, "PEM_VEFLT7", 0x489C, nullptr },
    { Pem, "PEM_VESTAT", 0x48C0, nullptr },
    { Pem, "PEM_VESCLR", 0x4900, nullptr },
    { Pem, "PEM_HKECTL0", 0x4C00, nullptr },
    { Pem, "PEM_HKECTL1", 0x4C04, nullptr },
    { Pem, "PEM_HKECTL2", 0x4C08, nullptr },
    { Pem, "PEM_HKECTL3", 0x4C0C, nullptr },
    { Pem, "PEM_HKECTL4", 0x4C10, nullptr },
    { Pem, "PEM_HKECTL5", 0x4C14, nullptr },
    { Pem, "PEM_HKECTL6", 0x4C18, nullptr },
    { Pem, "PEM_HKECTL7", 0x4C1C, nullptr },
    { Pem, "PEM_HKECTL8", 0x4C20, nullptr },
    { Pem, "PEM_HKECTL9", 0x4C24, nullptr },
    { Pem, "PEM_HKECTL10", 0x4C28, nullptr },
    { Pem, "PEM_HKECTL11", 0x4C2C, nullptr },
    { Pem, "PEM_HKEPS0", 0x4C40, nullptr },
    { Pem, "PEM_HKEPS1", 0x4C44, nullptr },
    { Pem, "PEM_HKEPS2", 0x4C48, nullptr },
    { Pem, "PEM_HKEPS3", 0x4C4C, nullptr },
    { Pem, "PEM_HKEPS4", 0x4C50, nullptr },
    { Pem, "PEM_HKEPS5", 0x4C54, nullptr },
    { Pem, "PEM_HKEPS6", 0x4C58, nullptr },
    { Pem, "PEM_HKEPS7", 0x4C5C, nullptr },
    { Pem, "PEM_HKEPS8", 0x4C60, nullptr },
    { Pem, "PEM_HKEPS9", 0x4C64, nullptr },
    { Pem, "PEM_HKEPS10", 0x4C68, nullptr },
    { Pem, "PEM_HKEPS11", 0x4C6C, nullptr },
    { Pem, "PEM_HKEFLT0", 0x4C80, nullptr },
    { Pem, "PEM_HKEFLT1", 0x4C84, nullptr },
    { Pem, "PEM_HKEFLT2", 0x4C88, nullptr },
    { Pem, "PEM_HKEFLT3", 0x4C8C, nullptr },
    { Pem, "PEM_HKEFLT4", 0x4C90, nullptr },
    { Pem, "PEM_HKEFLT5", 0x4C94, nullptr },
    { Pem, "PEM_HKEFLT6", 0x4C98, nullptr },
    { Pem, "PEM_HKEFLT7", 0x4C9C, nullptr },
    { Pem, "PEM_HKEFLT8", 0x4CA0, nullptr },
    { Pem, "PEM_HKEFLT9", 0x4CA4, nullptr },
    { Pem, "PEM_HKEFLT10", 0x4CA8, nullptr },
    { Pem, "PEM_HKEFLT11", 0x4CAC, nullptr },
    { Pem, "PEM_HKESTAT", 0x4CC0, nullptr },
    { Pem, "PEM_HKESCLR", 0x4D00, nullptr },
    { Pem, "PEM_WRECTL0", 0x5000, nullptr },
    { Pem, "PEM_WREPS0", 0x5040, nullptr },
    { Pem, "PEM_WREFLT0", 0x5080, nullptr },
    { Pem, "PEM_WRESTAT", 0x50C0, nullptr },
    { Pem, "PEM_WRESCLR", 0x5100, nullptr },
    { Pem, "PEM_CERMAP_A", 0x5800, nullptr },
    { Pem, "PEM_CERMAP_B", 0x5804, nullptr },
    { Pem, "PEM_CERMAP_C", 0x5808, nullptr },
    { Pem, "PEM_HKERMAP_A", 0x5840, nullptr },
    { Pem, "PEM_HKERMAP_B", 0x5844, nullptr },
    { Pem, "PEM_HKERMAP_C", 0x5848, nullptr },
    { Pem, "PEM_CEDMAP_A", 0x58C0, nullptr },
    { Pem, "PEM_CEDMAP_B", 0x58C4, nullptr },
    { Pem, "PEM_CEDMAP_C", 0x58C8, nullptr },
    { Pem, "PEM_HKEDMAP_A", 0x5900, nullptr },
    { Pem, "PEM_HKEDMAP_B", 0x5904, nullptr },
    { Pem, "PEM_HKEDMAP_C", 0x5908, nullptr },
    { Pem, "PEM_ERSTAT", 0x5980, nullptr },
    { Pem, "PEM_ERSCLR", 0x59C0, nullptr },
    { Pem, "PEM_CNRMAP_A", 0x5C00, nullptr },
    { Pem, "PEM_HKNRMAP_A", 0x5C40, nullptr },
    { Pem, "PEM_CNDMAP_A", 0x5CC0, nullptr },
    { Pem, "PEM_HKNDMAP_A", 0x5D00, nullptr },
    { Pem, "PEM_NRSTAT", 0x5D80, nullptr },
    { Pem, "PEM_NRSCLR", 0x5DC0, nullptr },
    { Adc, "ADC_GCTL", 0x6000, nullptr },
    { Adc, "ADC_CLKCTL", 0x6004, nullptr },
    { Adc, "ADC_CHSEL", 0x6008, nullptr },
    { Adc, "ADC_START", 0x600C, nullptr },
    { Adc, "ADC_GSTAT", 0x6010, nullptr },
    { Adc, "ADC_GSTAT_CLR", 0x6014, nullptr },
    { Adc, "ADC_CSTAT", 0x6018, nullptr },
    { Adc, "ADC_CSTAT_CLR", 0x601C, nullptr },
    { Adc, "ADC_CSTAT_SET", 0x6020, nullptr },
    { Adc, "ADC_CMPOUT", 0x6024, nullptr },
    { Adc, "ADC_SRDLY", 0x6028, nullptr },
    { Adc, "ADC_MXDLY", 0x602C, nullptr },
    { Adc, "ADC_CONVDLY", 0x6030, nullptr },
    { Adc, "ADC_ACQDLYSEL0", 0x6034, nullptr },
    { Adc, "ADC_ACQDLYSEL1", 0x6038, nullptr },
    { Adc, "ADC_MISC", 0x603C, nullptr },
    { Adc, "ADC_FILTER0", 0x6040, nullptr },
    { Adc, "ADC_FILTER1", 0x6044, nullptr },
    { Adc, "ADC_FREADY", 0x6048, nullptr },
    { Adc, "ADC_ABORT", 0x604C, nullptr },
    { Adc, "ADC_ACQDLY0", 0x6080, nullptr },
    { Adc, "ADC_ACQDLY1", 0x6084, nullptr },
    { Adc, "ADC_CCTL0", 0x6100, nullptr },
    { Adc, "ADC_CCTL1", 0x6104, nullptr },
    { Adc, "ADC_CCTL2", 0x6108, nullptr },
    { Adc, "ADC_CCTL3", 0x610C, nullptr },
    { Adc, "ADC_CCTL4", 0x6110, nullptr },
    { Adc, "ADC_CCTL5", 0x6114, nullptr },
    { Adc, "ADC_CCTL6", 0x6118, nullptr },
    { Adc, "ADC_CCTL7", 0x611C, nullptr },
    { Adc, "ADC_CCTL8", 0x6120, nullptr },
    { Adc, "ADC_CCTL9", 0x6124, nullptr },
    { Adc, "ADC_CCTL10", 0x6128, nullptr },
    { Adc, "ADC_CCTL11", 0x612C, nullptr },
    { Adc, "ADC_CCTL12", 0x6130, nullptr },
    { Adc, "ADC_CCTL13", 0x6134, nullptr },
    { Adc, "ADC_CCTL14", 0x6138, nullptr },
    { Adc, "ADC_CCTL15", 0x613C, nullptr },
    { Adc, "ADC_ABUF0", 0x6180, "VIn" },
    { Adc, "ADC_ABUF1", 0x6184, "VOut" },
    { Adc, "ADC_ABUF2", 0x6188, "IntTemp" },
    { Adc, "ADC_ABUF3", 0x618C, "ExtTemp phase0" },
    { Adc, "ADC_ABUF4", 0x6190, "ExtTemp phase1" },
    { Adc, "ADC_ABUF5", 0x6194, "SMBus Addr0" },
    { Adc, "ADC_ABUF6", 0x6198, "SMBus Addr1" },
    { Adc, "ADC_ABUF7", 0x619C, "RTune" },
    { Adc, "ADC_ABUF8", 0x61A0, "RVSet" },
    { Adc, "ADC_ABUF9", 0x61A4, "Test Input" },
    { Adc, "ADC_ABUF10", 0x61A8, "Diff pair VFBP, VFBN" },
    { Adc, "ADC_ABUF11", 0x61AC, "ExtTemp phase2" },
    { Adc, "ADC_ABUF12", 0x61B0, "ExtTemp phase3" },
    { Adc, "ADC_ABUF13", 0x61B4, "Divided down V50 voltage" },
    { Adc, "ADC_ABUF14", 0x61B8, "Diff pair VFBP, VrefN" },
    { Adc, "ADC_ABUF15", 0x61BC, "Diff pair VFBN, VrefN" },
    { Adc, "ADC_HWTRIG0", 0x6200, nullptr },
    { Adc, "ADC_DOSEL0", 0x6280, nullptr },
    { Adc, "ADC_DOSEL1", 0x6284, nullptr },
    { Adc, "ADC_DOSEL2", 0x6288, nullptr },
    { Adc, "ADC_DOSEL3", 0x628C, nullptr },
    { Adc, "ADC_DOSEL4", 0x6290, nullptr },
    { Adc, "ADC_DOSEL5", 0x6294, nullptr },
    { Adc, "ADC_DOSEL6", 0x6298, nullptr },
    { Adc, "ADC_DOSEL7", 0x629C, nullptr },
    { Cmc, "CMC_VOUT_OV_FAULT_LIMIT", -1, nullptr, fromRevA010247 },
    { Cmc, "CMC_VOUT_UV_FAULT_LIMIT", -1, nullptr, fromRevA010247 },
    { Cmc, "CMC_IOUT_OC_LV_FAULT_LIMIT", -1, nullptr, fromRevA010258 },
    { Cmc, "CMC_POWER_GOOD_OFF", -1, nullptr, fromRevA010258 },
    { Cmc, "CMC_POWER_GOOD_ON", -1, nullptr, fromRevA010258 },
    { Cmc, "CMC_VOUT_OV_WARN_LIMIT", -1, nullptr, fromRevA010258 },
    { Cmc, "CMC_VOUT_UV_WARN_LIMIT", -1, nullptr, fromRevA010258 },
    { Cmc, "CMC_MFR_DRV_NOT_RDY_FLT_DLY", -1, nullptr, registersFromRevA010263 },
};

static_assert(sizeof(registerRows) / sizeof(registerRows[0]) == PimoRegisterModel::registerCount,
    "one row per register");

// An address given to a register from a revision on; the register that held
// the address loses it. An empty name only frees the address.
struct SAddressChange {
    const char* from;
    const char* name;
    int address;
};

const SAddressChange addressChanges[] = {
    { fromRevA010247, "CMC_VOUT_OV_FAULT_LIMIT", 0x007E },
    { fromRevA010247, "CMC_VOUT_UV_FAULT_LIMIT", 0x007F },
    { fromRevA010253, "", 0x0041 }, // CMC_PHASE
    { fromRevA010253, "", 0x1520 }, // CMC_TEMP_DISABLE_DIV
    { fromRevA010253, "", 0x1538 }, // CMC_MFR_SEQ_DLY_SCALES
    { fromRevA010258, "CMC_FLT_STATUS_EXT", 0x0041 },
    { fromRevA010258, "CMC_IOUT_OC_LV_FAULT_LIMIT", 0x0045 },
    { fromRevA010258, "CMC_POWER_GOOD_OFF", 0x0046 },
    { fromRevA010258, "CMC_POWER_GOOD_ON", 0x0047 },
    { fromRevA010258, "CMC_VOUT_OV_FAULT_LIMIT", 0x007C },
    { fromRevA010258, "CMC_VOUT_UV_FAULT_LIMIT", 0x007D },
    { fromRevA010258, "CMC_VOUT_OV_WARN_LIMIT", 0x007E },
    { fromRevA010258, "CMC_VOUT_UV_WARN_LIMIT", 0x007F },
    { fromRevA010258, "CMC_FLT_DLY_OT", 0x1520 },
    { fromRevA010258, "CMC_FLT_DLY_IOT", 0x1524 },
    { fromRevA010258, "CMC_MFR_CBC_PDCHS0_TH", 0x1538 },
    { registersFromRevA010263, "CMC_MFR_DRV_NOT_RDY_FLT_DLY", 0x0038 },
};

// A revision of four characters or fewer ("RevA" alone) means the newest one.
QString effectiveRevision(const QString& revision)
{
    if (revision.isEmpty() || revision.size() == 4)
        return ImageServices::instance().latestFirmware(5);
    return revision;
}

// The revisions with one register map each: before the first threshold, then
// from each threshold on.
constexpr int revisionClassCount = int(sizeof(thresholds) / sizeof(thresholds[0])) + 1;
const char* const classRevisions[revisionClassCount]
    = { "RevA 01.02.46", fromRevA010247, fromRevA010253, fromRevA010258, registersFromRevA010263 };

int revisionClass(const QString& revision)
{
    int index = 0;
    for (const char* threshold : thresholds) {
        if (compareRevisions(revision, QLatin1String(threshold)) >= 0)
            ++index;
    }
    return index;
}

// Name -> address maps of every revision class, built once from scratch
// models, and the classes of the revisions asked so far.
class RevisionMaps {
public:
    int address(const QString& name, const QString& revision)
    {
        QMutexLocker lock(&mutex);
        auto known = classes.constFind(revision);
        int index = 0;
        if (known != classes.constEnd()) {
            index = known.value();
        } else {
            index = revisionClass(revision);
            if (classes.size() >= 64) // revision texts come from devices: keep it small
                classes.clear();
            classes.insert(revision, index);
        }
        if (!built[index]) {
            PimoRegisterModel scratch;
            scratch.setRevisionAndModel(QLatin1String(classRevisions[index]), QString());
            for (DMTValue* value : scratch.getRegisters()) {
                const auto* hex = static_cast<DMTHexCode*>(value);
                maps[index].insert(hex->name(), hex->address());
            }
            built[index] = true;
        }
        return maps[index].value(name, -1);
    }

private:
    QMutex mutex;
    QHash<QString, int> classes;
    QHash<QString, int> maps[revisionClassCount];
    bool built[revisionClassCount] = {};
};

RevisionMaps& revisionMaps()
{
    static RevisionMaps maps;
    return maps;
}

} // namespace

PimoRegisterModel::PimoRegisterModel(QObject* parent) : RegisterModelBase(parent) { }

PimoRegisterModel::~PimoRegisterModel() = default;

void PimoRegisterModel::initialize()
{
    revision = effectiveRevision(revision);

    DMTValueList* const blockLists[] = { &cmc, &smb, &gpio, &otp, &glue, &vrc, &pem, &adc };
    const QString blockNames[] = { tr("CMC"), tr("SMB"), tr("GPIO"), tr("OTP"), tr("GLUE"),
        tr("VRC"), tr("PEM"), tr("ADC") };
    for (int i = 0; i < 8; ++i) {
        blockLists[i]->init(blockNames[i]);
        blocks.append(blockLists[i]);
    }

    const auto define = [&](int i) {
        const SRegisterRow& row = registerRows[i];
        registers[i].initRegister(blockLists[row.block], widthOf(row.block),
            QLatin1String(row.name), row.address,
            row.description ? QLatin1String(row.description) : QString());
    };
    for (int i = 0; i < registerCount; ++i) {
        if (!registerRows[i].from)
            define(i);
    }

    for (const char* threshold : thresholds) {
        if (compareRevisions(revision, QLatin1String(threshold)) < 0)
            continue;
        for (int i = 0; i < registerCount; ++i) {
            if (registerRows[i].from && std::strcmp(registerRows[i].from, threshold) == 0)
                define(i);
        }
        for (const SAddressChange& change : addressChanges) {
            if (std::strcmp(change.from, threshold) == 0)
                setRegisterAddress(QLatin1String(change.name), change.address, true);
        }
    }
}

int PimoRegisterModel::registerAddressAt(const QString& name, const QString& revision) const
{
    if (revision.isEmpty())
        return getRegisterAddress(name);
    return revisionMaps().address(name, effectiveRevision(revision));
}
