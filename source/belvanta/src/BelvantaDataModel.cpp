#include "BelvantaDataModel.h"

BelvantaDataModel::BelvantaDataModel(int kind, QObject* parent) : CommonDataModel(kind, parent)
{
    for (int i = 0; i < pinStrapRowCount; ++i) {
        vOutCmdList.append(&vOutCmds[i]);
        vOutCmdPctList.append(&vOutCmdPcts[i]);
        vOutCmdInfoList.append(&vOutCmdInfos[i]);
        compSelectionList.append(&compSelections[i]);
        compScalingList.append(&compScalings[i]);
    }
    for (int i = 0; i < compensatorSetCount; ++i) {
        compIsUsedList.append(&compIsUsed[i]);
        compIsEmptyList.append(&compIsEmpty[i]);
    }
    preservedValues.insert(&UsePSPercent);
}

int BelvantaDataModel::deviceType() const
{
    return 4;
}
