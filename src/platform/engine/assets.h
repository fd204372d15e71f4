#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/runtime/rect.h"

namespace Platform {

// Base of loadable content that is not a scene object: sprites, atlases, materials, text.
class Asset : public Object {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    std::string GetName() const override { return name_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

// Edges of a sprite that a sliced image keeps unscaled, in sprite pixels.
struct SpriteBorder {
    float Left = 0;
    float Bottom = 0;
    float Right = 0;
    float Top = 0;
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

class Sprite final : public Asset {
public:
    explicit Sprite(std::string name, Rect rect = {}, SpriteBorder border = {})
        : Asset(std::move(name)), rect_(rect), border_(border) {}
    std::string TypeName() const override { return "Sprite"; }
    // The sprite's place in its texture, in pixels from the texture's top-left corner.
    Rect GetRect() const { return rect_; }
    SpriteBorder Border() const { return border_; }
    // The PNG the sprite is cut from; empty for a sprite without a texture (drawn as its colour).
    const std::filesystem::path& TexturePath() const { return texturePath_; }
    void SetTexturePath(std::filesystem::path path) { texturePath_ = std::move(path); }

private:
    Rect rect_;
    SpriteBorder border_;
    std::filesystem::path texturePath_;
};

// Sprites found by name; the atlas owns them.
class SpriteAtlas final : public Asset {
public:
    using Asset::Asset;
    std::string TypeName() const override { return "SpriteAtlas"; }
    void Add(std::shared_ptr<Sprite> sprite) { sprites_[sprite->Name()] = std::move(sprite); }
    // Null when the atlas holds no sprite of that name.
    Ref<Sprite> GetSprite(const std::string& name) const {
        const auto found = sprites_.find(name);
        return found != sprites_.end() ? Ref<Sprite>(found->second) : Ref<Sprite>();
    }
    int SpriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::map<std::string, std::shared_ptr<Sprite>>& Sprites() const { return sprites_; }

private:
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

// A material with float shader properties.
class Material final : public Asset {
public:
    using Asset::Asset;
    std::string TypeName() const override { return "Material"; }
    float GetFloat(const std::string& property) const {
        const auto found = floats_.find(property);
        return found != floats_.end() ? found->second : 0.0f;
    }
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }

private:
    std::map<std::string, float> floats_;
};

// Text content (configuration JSON, language files).
class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), text_(std::move(text)) {}
    std::string TypeName() const override { return "TextAsset"; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace Platform
