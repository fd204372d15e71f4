/*
 * Two list macros hold the merge item names and the merge chain names in one place, so code that
 * needs something per name can generate it. A caller defines a macro, passes it as X and gets one
 * expansion per entry; merge_models.cpp does this to register constants and undefines its macro
 * afterwards. That registration uses the item name without its chain, so item names must be unique
 * across chains. Entries have no separator, so X must supply its own semicolon or comma. Every
 * line but the last needs its trailing backslash, and a // comment inside a list would swallow the
 * entries after it.
 */
#pragma once

// The known merge chains and their item ids. Each X(chain, item) names an item type whose TYPEID is
// chain + "+" + item; the chains are listed in their own order below.
#define KORVEL_MERGE_ITEM_IDS(X)                                \
    X(TestMergeChain, TestMergeItem1)                           \
    X(TestMergeChain, TestMergeItem2)                           \
    X(CooldownSpawnerMergeChain, CooldownSpawnerMergeItem1)     \
    X(CooldownSpawnerMergeChain, CooldownSpawnerMergeItem2)     \
    X(ConsumableSpawnerMergeChain, ConsumableSpawnerMergeItem1) \
    X(ConsumableSpawnerMergeChain, ConsumableSpawnerMergeItem2) \
    X(EnergyStackMergeChain, EnergyStackMergeItem1)             \
    X(EnergyStackMergeChain, EnergyStackMergeItem2)             \
    X(EnergyStackMergeChain, EnergyStackMergeItem3)             \
    X(EnergyStackMergeChain, EnergyStackMergeItem4)             \
    X(EnergyStackMergeChain, EnergyStackMergeItem5)             \
    X(CarPartMergeChain, CarPartMergeItem1)                     \
    X(CarPartMergeChain, CarPartMergeItem2)                     \
    X(CarPartMergeChain, CarPartMergeItem3)                     \
    X(CarPartMergeChain, CarPartMergeItem4)                     \
    X(CoinStackMergeChain, CoinStackMergeItem1)                 \
    X(CoinStackMergeChain, CoinStackMergeItem2)                 \
    X(CoinStackMergeChain, CoinStackMergeItem3)                 \
    X(CoinStackMergeChain, CoinStackMergeItem4)                 \
    X(CoinStackMergeChain, CoinStackMergeItem5)                 \
    X(CoinStackMergeChain, CoinStackMergeItem6)                 \
    X(ExperienceStackMergeChain, ExperienceStackMergeItem1)     \
    X(ExperienceStackMergeChain, ExperienceStackMergeItem2)     \
    X(ExperienceStackMergeChain, ExperienceStackMergeItem3)     \
    X(ExperienceStackMergeChain, ExperienceStackMergeItem4)     \
    X(ExperienceStackMergeChain, ExperienceStackMergeItem5)     \
    X(GemStackMergeChain, GemStackMergeItem1)                   \
    X(GemStackMergeChain, GemStackMergeItem2)                   \
    X(GemStackMergeChain, GemStackMergeItem3)                   \
    X(GemStackMergeChain, GemStackMergeItem4)                   \
    X(GemStackMergeChain, GemStackMergeItem5)                   \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem1)         \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem2)         \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem3)         \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem4)         \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem5)         \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem6)         \
    X(MechanicsToolMergeChain, MechanicsToolMergeItem7)         \
    X(ScannerToolMergeChain, ScannerToolMergeItem1)             \
    X(ScannerToolMergeChain, ScannerToolMergeItem2)             \
    X(ScannerToolMergeChain, ScannerToolMergeItem3)             \
    X(ScannerToolMergeChain, ScannerToolMergeItem4)             \
    X(ScannerToolMergeChain, ScannerToolMergeItem5)             \
    X(ScannerToolMergeChain, ScannerToolMergeItem6)             \
    X(ScannerToolMergeChain, ScannerToolMergeItem7)             \
    X(ToolBoxMergeChain, ToolBoxMergeItem1)                     \
    X(ToolBoxMergeChain, ToolBoxMergeItem2)                     \
    X(ToolBoxMergeChain, ToolBoxMergeItem3)                     \
    X(ToolBoxMergeChain, ToolBoxMergeItem4)                     \
    X(ToolBoxMergeChain, ToolBoxMergeItem5)                     \
    X(ToolBoxMergeChain, ToolBoxMergeItem6)                     \
    X(ToolBoxMergeChain, ToolBoxMergeItem7)                     \
    X(BoltsMergeChain, BoltsMergeItem1)                         \
    X(BoltsMergeChain, BoltsMergeItem2)                         \
    X(BoltsMergeChain, BoltsMergeItem3)                         \
    X(ElectricKitMergeChain, ElectricKitMergeItem1)             \
    X(ElectricKitMergeChain, ElectricKitMergeItem2)             \
    X(ElectricKitMergeChain, ElectricKitMergeItem3)             \
    X(ElectricKitMergeChain, ElectricKitMergeItem4)             \
    X(ElectricKitMergeChain, ElectricKitMergeItem5)             \
    X(ElectricKitMergeChain, ElectricKitMergeItem6)             \
    X(TireMountMachineMergeChain, TireMountMachineMergeItem1)   \
    X(TireMountMachineMergeChain, TireMountMachineMergeItem2)   \
    X(TireMountMachineMergeChain, TireMountMachineMergeItem3)   \
    X(EcuMergeChain, EcuMergeItem1)                             \
    X(EcuMergeChain, EcuMergeItem2)                             \
    X(EcuMergeChain, EcuMergeItem3)                             \
    X(EcuMergeChain, EcuMergeItem4)                             \
    X(EcuMergeChain, EcuMergeItem5)                             \
    X(GarageCabinetMergeChain, GarageCabinetMergeItem1)         \
    X(GarageCabinetMergeChain, GarageCabinetMergeItem2)         \
    X(GarageCabinetMergeChain, GarageCabinetMergeItem3)         \
    X(GarageCabinetMergeChain, GarageCabinetMergeItem4)         \
    X(GarageCabinetMergeChain, GarageCabinetMergeItem5)         \
    X(GarageCabinetMergeChain, GarageCabinetMergeItem6)         \
    X(BrownSuitcaseMergeChain, BrownSuitcaseMergeItem1)         \
    X(CrateMergeChain, CrateMergeItem1)                         \
    X(FTUECrateMergeChain, FTUECrateMergeItem1)                 \
    X(BlueSuitcaseMergeChain, BlueSuitcaseMergeItem1)           \
    X(CoinJarMergeChain, CoinJarMergeItem1)                     \
    X(EnergyChestMergeChain, EnergyChestMergeItem1)             \
    X(PaintItemsMergeChain, PaintItemsMergeItem1)               \
    X(PaintItemsMergeChain, PaintItemsMergeItem2)               \
    X(PaintItemsMergeChain, PaintItemsMergeItem3)               \
    X(PaintItemsMergeChain, PaintItemsMergeItem4)               \
    X(PaintItemsMergeChain, PaintItemsMergeItem5)               \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem1)     \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem2)     \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem3)     \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem4)     \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem5)     \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem6)     \
    X(ConsumableShelfMergeChain, ConsumableShelfMergeItem7)     \
    X(AirCompressorMergeChain, AirCompressorMergeItem1)         \
    X(AirCompressorMergeChain, AirCompressorMergeItem2)         \
    X(AirCompressorMergeChain, AirCompressorMergeItem3)         \
    X(AirCompressorMergeChain, AirCompressorMergeItem4)         \
    X(AirCompressorMergeChain, AirCompressorMergeItem5)         \
    X(ConsumableFluidsMergeChain, ConsumableFluidsMergeItem1)   \
    X(ConsumableFluidsMergeChain, ConsumableFluidsMergeItem2)   \
    X(ConsumableFluidsMergeChain, ConsumableFluidsMergeItem3)   \
    X(ConsumableFluidsMergeChain, ConsumableFluidsMergeItem4)   \
    X(ConsumableFluidsMergeChain, ConsumableFluidsMergeItem5)   \
    X(DailyRewardChestMergeChain, DailyRewardChestMergeItem1)

// Here X takes a single argument, so a macro written for the item list does not fit. With the
// registration macro of merge_models.cpp, X(CrateMergeChain) becomes
// type.Constant("CrateMergeChain", Self::CrateMergeChain), which means each name also needs a
// member of that name in MergeChainConfigurationModel. Both lists cover the same chains, but
// nothing in the macros enforces it: a new chain has to be added to both by hand. The order
// differs as well, CarPartMergeChain being fourth here and fifth among the items' chains, so a
// position in one list must not be used as an index into the other.
#define KORVEL_MERGE_CHAIN_IDS(X)  \
    X(TestMergeChain)              \
    X(CooldownSpawnerMergeChain)   \
    X(ConsumableSpawnerMergeChain) \
    X(CarPartMergeChain)           \
    X(MechanicsToolMergeChain)     \
    X(ToolBoxMergeChain)           \
    X(EnergyStackMergeChain)       \
    X(BoltsMergeChain)             \
    X(ElectricKitMergeChain)       \
    X(TireMountMachineMergeChain)  \
    X(EcuMergeChain)               \
    X(GarageCabinetMergeChain)     \
    X(BrownSuitcaseMergeChain)     \
    X(CrateMergeChain)             \
    X(BlueSuitcaseMergeChain)      \
    X(CoinJarMergeChain)           \
    X(EnergyChestMergeChain)       \
    X(PaintItemsMergeChain)        \
    X(ConsumableShelfMergeChain)   \
    X(AirCompressorMergeChain)     \
    X(ConsumableFluidsMergeChain)  \
    X(ExperienceStackMergeChain)   \
    X(CoinStackMergeChain)         \
    X(ScannerToolMergeChain)       \
    X(GemStackMergeChain)          \
    X(DailyRewardChestMergeChain)  \
    X(FTUECrateMergeChain)
