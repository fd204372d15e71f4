#pragma once

#include <memory>
#include <string>

namespace Platform::Ui {

// A font the text renderer can draw with: a name and the font file it is read from. The file is
// opened by the renderer, not here, so an asset may name a file that is missing on this machine.
class FontAsset {
public:
    FontAsset(std::string name, std::string fontFilePath);

    const std::string& Name() const { return name_; }
    const std::string& FontFilePath() const { return fontFilePath_; }
    // Whether the font file exists and can be opened for reading.
    bool IsFontFileReadable() const;

    friend bool operator==(const FontAsset&, const FontAsset&) = default;

private:
    std::string name_;
    std::string fontFilePath_;
};

using FontAssetPtr = std::shared_ptr<const FontAsset>;

}  // namespace Platform::Ui
