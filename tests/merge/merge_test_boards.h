#pragma once

#include <string>
#include <vector>

#include "board/merge_models.h"
#include "foundation/korvel_randomizer.h"

// Small boards and item types for the board rules, described compactly so that a test can state a
// whole board in one line.
namespace Korvel::Testing::MergeBoards {

using Models::MergeBoardModel;
using Models::MergeItemConfigurationModel;
using Models::MergeItemModel;
using Services::BoardPosition;

inline MergeItemConfigurationModel Type(std::string typeId, int tier, std::string child = "") {
    MergeItemConfigurationModel type;
    type.TYPEID = typeId;
    type.MergeTier = tier;
    type.ChildTypeId = child;
    return type;
}

// The chain T+A1 .. T+A5 (A5 last).
inline MergeItemConfigurationModel A(int tier) {
    return Type("T+A" + std::to_string(tier), tier, tier < 5 ? "T+A" + std::to_string(tier + 1) : "");
}
// A claimable experience item.
inline MergeItemConfigurationModel Experience() {
    MergeItemConfigurationModel type = Type(MergeBoardModel::ExperienceItemTypeId, 1);
    type.IsClaimable = true;
    type.ClaimableRewardId = "EX";
    type.ClaimableRewardAmount = "1";
    return type;
}
// A creator with or without a cooldown; its contents are set by the test.
inline MergeItemConfigurationModel Creator(int cooldownSeconds) {
    MergeItemConfigurationModel type = Type(cooldownSeconds > 0 ? "T+C" : "T+D", 1);
    type.IsCreator = true;
    type.CooldownSeconds = cooldownSeconds;
    return type;
}

// An item placed by hand (no seed draw, no rolled contents).
inline MergeItemModel Item(std::string id, const MergeItemConfigurationModel& type, int x, int y,
                           bool cobWebbed = false, std::vector<Platform::String> contents = {}) {
    MergeItemModel item;
    item.ID = id;
    item.Configuration = type;
    item.IsCreator = type.IsCreator;
    item.HasCooldown = type.CooldownSeconds > 0;
    item.IsCobWebbed = cobWebbed;
    item.ContainsItemIds = Platform::List<Platform::String>(std::move(contents));
    item.BoardPosition = BoardPosition(x, y);
    return item;
}

inline MergeBoardModel Board(int width, int height, std::vector<MergeItemModel> items,
                             std::vector<MergeItemModel> holder = {}, int seed = 1234) {
    MergeBoardModel board;
    board.ID = "Board";
    board.Configuration.TYPEID = "Board";
    board.Configuration.Width = width;
    board.Configuration.Height = height;
    board.RandomSeed = seed;
    board.MergeItems = Platform::Array<MergeItemModel>(std::move(items));
    for (auto& item : holder) {
        item.BoardPosition = BoardPosition();
    }
    board.MergeItemHolder = Platform::Array<MergeItemModel>(std::move(holder));
    return board;
}

// Every cell of a width x height board filled with cob-webbed A1 items, but for the given free cells.
inline std::vector<MergeItemModel> FilledExcept(int width, int height, std::vector<BoardPosition> free) {
    std::vector<MergeItemModel> items;
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            bool skip = false;
            for (const auto& cell : free) {
                skip = skip || (cell.X == x && cell.Y == y);
            }
            if (!skip) {
                items.push_back(
                    Item("f" + std::to_string(x) + std::to_string(y), Type("T+F", 1), x, y, true));
            }
        }
    }
    return items;
}

inline std::string ShortName(const MergeItemModel& item) {
    const std::string& type = item.Configuration.TYPEID.Value();
    const auto plus = type.find('+');
    return plus == std::string::npos ? type : type.substr(plus + 1);
}

inline std::string DescribeItem(const MergeItemModel& item, bool withCell) {
    std::string text = ShortName(item);
    if (withCell) {
        text += "@" + item.BoardPosition.ToString();
    }
    if (item.IsCobWebbed) {
        text += "~";
    }
    if (item.IsCreator) {
        text += "[" + std::to_string(item.ContainsItemIds.size()) + "]";
    }
    if (item.IsReloading()) {
        text += "R";
    }
    return text;
}

// "A1@1,1 C@2,1[1] | A2~": the items on cells in their order, then the holder.
inline std::string Describe(const MergeBoardModel& board) {
    std::string text;
    for (const auto& item : board.MergeItems) {
        text += (text.empty() ? "" : " ") + DescribeItem(item, true);
    }
    if (!board.MergeItemHolder.empty()) {
        text += " |";
        for (const auto& item : board.MergeItemHolder) {
            text += " " + DescribeItem(item, false);
        }
    }
    return text;
}

// How many seed-chain draws lead from one seed to the other; -1 when more than 200.
inline int Draws(int32_t from, int32_t to) {
    for (int count = 0; count <= 200; ++count) {
        if (from == to) {
            return count;
        }
        Shared::KorvelRandomizer::GetNext(from);
    }
    return -1;
}

}  // namespace Korvel::Testing::MergeBoards
