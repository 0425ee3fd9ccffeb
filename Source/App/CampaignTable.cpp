#include "CampaignTable.h"

CampaignRecord _KuzmirCampaign[CAMPAIGN_TABLE_SIZE];  // NOLINT(bugprone-reserved-identifier): its given name
