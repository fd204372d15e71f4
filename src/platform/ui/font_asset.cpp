/*
 * Stores a font's name and path, and tests on each request whether that file opens for reading.
 */
#include "platform/ui/font_asset.h"

#include <fstream>
#include <utility>

namespace Platform::Ui {

FontAsset::FontAsset(std::string name, std::string fontFilePath)
    : name_(std::move(name)), fontFilePath_(std::move(fontFilePath)) {}

bool FontAsset::IsFontFileReadable() const {
    std::ifstream file(fontFilePath_, std::ios::binary);
    return file.good();
}

}  // namespace Platform::Ui
