/*
 * Registers the board action, its queue and the nested reward tables with the runtime type system,
 * pairing a text name with each listed member. The names are plain strings, so renaming a C++
 * member leaves its registered name unchanged until the text here is edited too.
 */
#include "board/merge_board_action.h"

KORVEL_DEFINE_TYPE(Korvel::Services::MergeBoardAction, "Korvel.Services.MergeBoardAction", "Korvel.Services") {
    type.Field("MethodName", &Self::MethodName).Field("Parameters", &Self::Parameters);
}

KORVEL_DEFINE_MODEL(Korvel::Services::MergeActionQueueModel, "Korvel.Services.MergeActionQueueModel",
             "Korvel.Services") {
    // Id is registered as a property because its storage is private and reached through Id and
    // SetId; the other members are public fields and are bound directly.
    type.Implements<Korvel::Shared::IModel>()
        .Field("Queue", &Self::Queue)
        .Property("Id", &Self::Id, &Self::SetId)
        .Field("ActionsBeforeValidation", &Self::ActionsBeforeValidation)
        .Field("MergeBoardBeforeActionValidation", &Self::MergeBoardBeforeActionValidation)
        .Field("MergeBoardAfterActionValidation", &Self::MergeBoardAfterActionValidation);
}

KORVEL_DEFINE_TYPE(Korvel::Services::DropTable, "Korvel.Services.DropTable", "Korvel.Services") {
    type.Field("CreateCount", &Self::CreateCount).Field("RewardIds", &Self::RewardIds);
}

KORVEL_DEFINE_TYPE(Korvel::Services::MergeTierData, "Korvel.Services.MergeTierData", "Korvel.Services") {
    type.Field("MergeTier", &Self::MergeTier)
        .Field("SpriteId", &Self::SpriteId)
        .Field("IsClaimable", &Self::IsClaimable)
        .Field("ClaimRewardId", &Self::ClaimRewardId)
        .Field("IsCreator", &Self::IsCreator)
        .Field("DropTable", &Self::DropTable);
}

KORVEL_DEFINE_TYPE(Korvel::Services::MergeItemConfiguration_LEGACY, "Korvel.Services.MergeItemConfiguration_LEGACY",
            "Korvel.Services") {
    type.Field("Id", &Self::Id).Field("MergeTiers", &Self::MergeTiers);
}
