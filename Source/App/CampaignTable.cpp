#include "CampaignTable.h"

CampaignRecord _KuzmirCampaign[CAMPAIGN_TABLE_SIZE];
