#pragma once
#include <array>
#include <memory>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Types.h"
#include "platform/render/Bitmap.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class FontCache;
class SpriteCatalog;

// Draws pictures, untextured shapes and text into one SDL renderer, in screen pixels
// (y down). Owns the textures of the catalogue's sprites, each drawn when first used or
// when a scene that names it is prepared.
//
// A frame's drawing is written down between Begin and End and handed to SDL at End only
// when it differs from the last frame's: an unchanged frame costs the renderer nothing,
// and Changed() tells the window that there is nothing new to show.
class Painter {
public:
    // A sprite's corners on the screen: bottom-left, bottom-right, top-right, top-left
    // of the picture (a mirrored sprite simply has them swapped).
    using Quad = std::array<glm::vec2, 4>;
    struct Vertex {
        glm::vec2 position;  // screen pixels
        glm::vec2 uv;        // 0..1 across the picture, v down
    };
    enum class Align { Start, Middle, End };
    // SDL_Vertex's layout, so frames can be written down without SDL's header.
    struct Vertex2 {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    struct TextStyle {
        float fontSize = 40;  // in the local units of the rect
        bool bold = false;
        Color color;
        float outlineWidth = 0;  // local units
        Color outlineColor{0, 0, 0, 1};
        Align align = Align::Middle;   // left / center / right
        Align valign = Align::Middle;  // top / middle / bottom
        bool wrap = true;
    };

    Painter(SDL_Renderer* renderer, const SpriteCatalog& sprites, FontCache& fonts, float rasterScale = 1.0f);
    // A painter with nothing to draw into yet, for getting a first frame ready while the
    // window opens: it prepares pictures, and its frames are trial frames (below).
    // SetTarget before the first frame that is to be seen.
    Painter(const SpriteCatalog& sprites, FontCache& fonts, float rasterScale = 1.0f);
    void SetTarget(SDL_Renderer* renderer);
    // While set, frames are trials: they show nothing, change nothing that is shown and
    // draw no picture, and the texts they want are made on worker threads (from their
    // End), for the real frame that follows to take.
    void SetTrial(bool trial) { trial_ = trial; }
    bool Trial() const { return trial_ || !renderer_; }
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // One frame: clears to a colour and resets the clip; End draws it (unless it is the
    // same as the last one) and lets unused text go.
    void Begin(glm::ivec2 size, const Color& clear);
    void End();
    // Whether the last End drew anything, i.e. the frame differs from the one before.
    bool Changed() const { return changed_; }
    // The next End draws even an unchanged frame (the target's pixels were lost or are read).
    void Invalidate() { invalid_ = true; }
    // Frames actually drawn so far.
    uint64_t DrawnFrames() const { return drawnFrames_; }
    glm::ivec2 Size() const { return size_; }
    SDL_Renderer* Target() const { return renderer_; }
    const SpriteCatalog& Sprites() const { return sprites_; }
    FontCache& Fonts() const { return fonts_; }
    SDL_Texture* Texture(const std::string& sprite) const;
    // Lets go of every picture but these and has these drawn on worker threads, so a new
    // scene neither waits for all of them before its first frame nor stops to draw them
    // later. A picture a frame wants before a worker got to it is drawn there and then
    // (or waited for, when a worker is drawing it): none is ever left out. The workers
    // keep what they drew packed; a picture becomes a texture only when a frame first
    // shows it, so pictures a scene can show but does not (other skins, panels not
    // opened) cost a fraction of their pixels. `what` names the set (a scene), so a
    // caller can tell whether it is prepared.
    void Prepare(const std::vector<std::string>& sprites, const std::string& what);
    const std::string& PreparedFor() const { return preparedFor_; }
    // Pictures of the prepared set are still being drawn.
    bool Preparing() const { return drawing_ != nullptr; }
    // Waits until every picture of the prepared set is drawn.
    void FinishPreparing();
    // Pictures of the prepared set that are textures now, and those kept packed.
    size_t Textures() const { return textures_.size(); }
    size_t Packed() const { return packed_.size(); }

    // uv: left, top, right, bottom of the part of the picture to show.
    void DrawSprite(const std::string& sprite, const Quad& quad, const Color& tint, glm::vec4 uv = {0, 0, 1, 1});
    // Triangles of a picture (or plain colour when sprite is empty).
    void DrawMesh(const std::string& sprite, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                  const Color& tint);
    void FillQuad(const Quad& quad, const Color& color);
    // Text inside a rect of a local space (y up) that localToScreen maps onto the screen.
    void DrawText(const std::string& text, const TextStyle& style, const glm::mat3& localToScreen, glm::vec2 rectMin,
                  glm::vec2 rectMax);
    // Width in local units of a single line (for caret placement and scrolling text).
    float TextWidth(const std::string& text, const TextStyle& style, const glm::mat3& localToScreen);

    // Axis-aligned clipping in screen pixels; nested clips intersect.
    void PushClip(glm::vec2 min, glm::vec2 max);
    void PopClip();

    Bitmap ReadPixels() const;
    size_t CachedTexts() const { return texts_.size(); }
    // Textures made so far, of pictures and of texts.
    size_t MadeTextures() const;
    float RasterScale() const { return rasterScale_; }
    // Texts made ahead on workers and not yet taken into a frame.
    size_t TextsMadeAhead() const;

private:
    struct TextKey {
        std::string text;
        int pixelSize, wrapWidth, outline;
        bool bold;
        int align;
        bool operator<(const TextKey& o) const {
            return std::tie(text, pixelSize, wrapWidth, outline, bold, align) <
                   std::tie(o.text, o.pixelSize, o.wrapWidth, o.outline, o.bold, o.align);
        }
    };
    // A text's pictures before they are textures: white, the ink in the alpha.
    struct TextPixels {
        int width = 0, height = 0;
        std::vector<uint32_t> fill, outline;  // both empty when there is no ink
        bool hasOutline = false;
    };
    static TextPixels MakeText(const TextKey& key, FontCache& fonts);
    struct TextsAhead;
    std::vector<std::unique_ptr<TextsAhead>> textsAhead_;  // one batch for each trial frame
    std::vector<TextKey> noted_;  // texts the trial frame wants, in its order
    bool trial_ = false;
    struct TextEntry {
        SDL_Texture* fill = nullptr;
        SDL_Texture* outline = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        bool ink = false, outlined = false;
        TextPixels pixels;  // until its textures are made (when a frame first shows it)
    };
    // A picture or a text a frame draws that is not a texture yet. It becomes one at End,
    // and only if the frame still draws it then: what an opaque cover hid never does.
    struct Pending {
        size_t command = 0;
        std::string sprite;
        TextEntry* text = nullptr;
        bool outline = false;
    };
    std::vector<Pending> pending_;
    // Starts the frame's drawing anew (at Begin, or under an opaque cover).
    void ClearFrame();
    SDL_Texture* TextTexture(TextEntry& e, bool outline);
    // One written-down step of a frame: triangles of a texture (or plain colour), or a clip.
    struct Command {
        SDL_Texture* texture = nullptr;
        uint32_t firstVertex = 0, vertices = 0, firstIndex = 0, indices = 0;
        bool clip = false;                 // a clip change instead of triangles
        std::array<int, 4> rect{};         // left, top, right, bottom; all 0 with noClip
        bool noClip = false;
        bool operator==(const Command&) const = default;
    };
    struct Frame {
        glm::ivec2 size{0, 0};
        Color clear;
        std::vector<Command> commands;
        std::vector<Vertex2> vertices;
        std::vector<int> indices;
        void Clear();
        bool SameAs(const Frame& other) const;
    };
    // With `pending`, the texture is made at End (texture is then null until).
    void DrawTexture(SDL_Texture* texture, const Quad& quad, const Color& tint, glm::vec4 uv,
                     const Pending* pending = nullptr);
    // For a quad drawn over the whole output at full alpha: what was drawn before it goes
    // when the picture is opaque (or a plain fill). A sprite still `later` (not a texture
    // yet) is made into one now; false when it cannot be, and nothing is to be drawn.
    bool Cover(SDL_Texture*& texture, const std::string* later);
    // The sprite's texture if there is one; else whether it can be drawn at End.
    bool Known(const std::string& sprite, SDL_Texture*& texture) const;
    void AddGeometry(SDL_Texture* texture, const Vertex2* v, int count, const int* indices, int indexCount);
    // Writes down the triangles appended to the frame since these offsets as one step.
    void AddCommand(SDL_Texture* texture, size_t firstVertex, size_t firstIndex);
    void Replay(const Frame& f);
    TextEntry& Text(const TextKey& key);
    void ApplyClip();

    SDL_Renderer* renderer_;
    const SpriteCatalog& sprites_;
    FontCache& fonts_;
    mutable std::unordered_map<std::string, SDL_Texture*> textures_;
    mutable std::unordered_set<SDL_Texture*> opaque_;  // pictures without a see-through pixel
    float rasterScale_ = 1;
    std::string preparedFor_;
    mutable std::unordered_map<std::string, PackedBitmap> packed_;  // drawn, not shown yet
    SDL_Texture* Upload(const Bitmap& bmp) const;
    SDL_Texture* Upload(const PackedBitmap& picture) const;
    // The prepared pictures being drawn on worker threads.
    struct Drawing;
    mutable std::unique_ptr<Drawing> drawing_;
    // A picture of the prepared set as a texture: taken from the workers, or drawn now.
    SDL_Texture* TakeDrawn(const std::string& sprite) const;
    // Keeps every picture the workers have finished, packed; when all are done, lets the
    // workers and the memory they used go.
    void UploadDrawn();
    std::map<TextKey, TextEntry> texts_;
    std::vector<std::array<int, 4>> clips_;
    glm::ivec2 size_{0, 0};
    uint64_t frame_ = 0;
    Frame current_, shown_;  // the frame being written down, and the one last drawn
    bool invalid_ = true;
    bool changed_ = false;
    uint64_t drawnFrames_ = 0;
};

}  // namespace platform
