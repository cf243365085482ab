/*
 * Records each frame as commands over shared vertex and index arrays, and draws it only when it
 * differs from the frame shown last. Begin empties the recording, the draw and clip calls add to
 * it, and End fills in missing textures, compares and replays. Sprites wait as packed pictures
 * made on workers until a frame needs their texture; texts are kept as pixels until End. A trial
 * frame shows nothing: its End hands the texts it noted to workers, and the next real frame takes
 * them from there.
 */
#include "platform/render/Painter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Fault.h"
#include "platform/engine/Memory.h"
#include "platform/render/FontCache.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/render/TextLayout.h"
#include "platform/render/WorkAhead.h"

namespace platform {

namespace {

constexpr uint64_t kTextKeepFrames = 120;  // unused text textures go after about two seconds

SDL_Color ToSdl(const Color& c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// argb must hold w * h pixels without gaps between rows. The caller owns the texture and must
// expect null, which SDL also gives for a side of 0.
SDL_Texture* MakeTexture(SDL_Renderer* r, int w, int h, const std::vector<Uint32>& argb) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Lays rendered lines into one white picture whose alpha is the ink.
void Compose(std::vector<Uint32>& out, int outW, SDL_Surface* line, int x, int y) {
    if (!line) return;
    SDL_Surface* s = line->format->format == SDL_PIXELFORMAT_ARGB8888 ? line
                                                                      : SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    SDL_LockSurface(s);
    // outW must not be 0; MakeText returns before this when no line has any width.
    int outH = static_cast<int>(out.size()) / outW;
    for (int sy = 0; sy < s->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= outH) continue;
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + sy * s->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= outW) continue;
            Uint32 a = row[sx] >> 24;
            Uint32& d = out[static_cast<size_t>(dy) * outW + dx];
            // The stronger ink wins where lines overlap, so their order does not matter: 0x40 over
            // 0x80 leaves 0x80. The colour stays white so that the tint in the vertices can turn
            // it into any other.
            if (a > (d >> 24)) d = (a << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(s);
    // Frees the converted copy; the caller still owns line.
    if (s != line) SDL_FreeSurface(s);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, const SpriteCatalog& sprites, FontCache& fonts, float rasterScale)
    : renderer_(renderer), sprites_(sprites), fonts_(fonts), rasterScale_(rasterScale) {
    if (!renderer_) throw Fault("no renderer to draw with");
}

Painter::Painter(const SpriteCatalog& sprites, FontCache& fonts, float rasterScale)
    : renderer_(nullptr), sprites_(sprites), fonts_(fonts), rasterScale_(rasterScale) {}

void Painter::SetTarget(SDL_Renderer* renderer) {
    if (!renderer) throw Fault("no renderer to draw with");
    renderer_ = renderer;
    // The new renderer has not been given the shown frame, so the next End must replay even an
    // unchanged one.
    invalid_ = true;
}

// Texts made on worker threads, each with faces of its own, in the order a frame wanted
// them.
struct Painter::TextsAhead : WorkAhead<TextKey, TextPixels> {
    using WorkAhead::WorkAhead;
};

size_t Painter::TextsMadeAhead() const {
    size_t left = 0;
    for (auto& a : textsAhead_) left += a->Left();
    return left;
}

// Opaque textures are remembered by address in opaque_, which Cover asks. Code that destroys a
// sprite's texture while the painter lives on must take it out of there too, as Prepare does,
// because a later texture may get the same address. An empty picture does not count as opaque.
SDL_Texture* Painter::Upload(const Bitmap& bmp) const {
    std::vector<Uint32> argb(static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height));
    bool opaque = !argb.empty();
    for (size_t i = 0; i < argb.size(); ++i) {
        argb[i] = ArgbAt(bmp, i);
        opaque = opaque && (argb[i] >> 24) == 255;
    }
    SDL_Texture* t = MakeTexture(renderer_, bmp.width, bmp.height, argb);
    if (t && opaque) opaque_.insert(t);
    return t;
}

SDL_Texture* Painter::Upload(const PackedBitmap& picture) const {
    SDL_Texture* t = MakeTexture(renderer_, picture.width, picture.height, picture.UnpackArgb());
    // Pack has already worked out the flag, so the pixels are not searched again.
    if (t && picture.opaque) opaque_.insert(t);
    return t;
}

// The pictures of a prepared set not yet made into textures, drawn and packed on workers
// (each reads its recipe there too).
struct Painter::Drawing : WorkAhead<std::string, PackedBitmap, std::unordered_map<std::string, size_t>> {
    Drawing(std::vector<std::string> names, const SpriteCatalog& sprites, float scale)
        : WorkAhead(std::move(names)), sprites(sprites), scale(scale) {}
    // Runs on the workers as well as on the drawing thread, so it uses nothing of the painter
    // itself. A name without a recipe gives an empty bitmap.
    Bitmap Draw(const std::string& name) const {
        const SpriteRecipe* recipe = sprites.Find(name);
        return recipe ? recipe->Draw(scale) : Bitmap{};
    }
    const SpriteCatalog& sprites;
    const float scale;
};

// Changes the set of sprites kept ready. Going from {a, b} to {b, c} carries b over as a texture
// or a packed picture, queues c for the workers and frees a. Names that the catalog does not know
// are passed over.
void Painter::Prepare(const std::vector<std::string>& sprites, const std::string& what) {
    // What the last set's workers finished is kept if wanted; the rest is dropped.
    if (drawing_) {
        drawing_->Stop();
        // Moves the finished pictures into packed_, where the loop below finds them. It may
        // already have dropped drawing_, and the reset after it then does nothing.
        UploadDrawn();
        drawing_.reset();
    }
    preparedFor_ = what;
    std::unordered_map<std::string, SDL_Texture*> kept;
    std::unordered_map<std::string, PackedBitmap> keptPacked;
    std::vector<std::string> missing;
    for (const std::string& name : sprites) {
        if (kept.count(name)) continue;
        auto it = textures_.find(name);
        auto packed = packed_.find(name);
        if (it != textures_.end()) {
            kept.emplace(name, it->second);
            // Taken out, so that what is left in textures_ after the loop is just what has to be
            // destroyed.
            textures_.erase(it);
        } else if (packed != packed_.end()) {
            // The null marks the name as seen: a second mention is skipped, which keeps it from
            // being queued twice or from reading a picture already moved away.
            kept.emplace(name, nullptr);
            keptPacked.emplace(name, std::move(packed->second));
        } else if (sprites_.Has(name)) {
            kept.emplace(name, nullptr);
            missing.push_back(name);
        }
    }
    packed_ = std::move(keptPacked);
    // A let-go texture's address may come back for another picture.
    if (!textures_.empty()) invalid_ = true;
    for (auto& [name, t] : textures_) {
        opaque_.erase(t);
        SDL_DestroyTexture(t);
    }
    textures_.clear();
    for (auto& [name, t] : kept)
        if (t) textures_.emplace(name, t);
    if (missing.empty()) {
        ReturnFreedMemory();  // what the last scene used
        return;
    }
    // The workers get a raw pointer to this set and not to the painter, so the set has to stay at
    // one address while they run.
    drawing_ = std::make_unique<Drawing>(std::move(missing), sprites_, rasterScale_);
    // Without a thread to be had, whatever was not started is drawn when a frame wants it.
    drawing_->Start([d = drawing_.get()](auto&) { d->Work([d](const std::string& name) { return PackedBitmap::Pack(d->Draw(name)); }); });
}


// Gets one sprite out of the running set for a frame that needs it now; drawing_ must not be null.
// Absent sends the caller on to the recipe. Mine leaves the drawing to this thread, which skips
// packing because the pixels go straight into a texture. Otherwise a worker's packed picture is
// unpacked and uploaded.
SDL_Texture* Painter::TakeDrawn(const std::string& sprite) const {
    PackedBitmap picture;
    const auto took = drawing_->Take(sprite, picture);
    if (took == Drawing::Took::Absent) return nullptr;
    SDL_Texture* t = took == Drawing::Took::Mine ? Upload(drawing_->Draw(sprite)) : Upload(picture);
    if (t) textures_.emplace(sprite, t);
    return t;
}

// Makes no textures: finished pictures move to packed_ and wait there until Texture wants them.
// Begin calls this, so results are collected frame by frame, and the set is dropped once nothing
// is left in it.
void Painter::UploadDrawn() {
    if (!drawing_) return;
    drawing_->TakeMade([&](const std::string& name, PackedBitmap&& picture) { packed_.insert_or_assign(name, std::move(picture)); });
    if (drawing_->Left() == 0) {
        drawing_.reset();
        ReturnFreedMemory();
    }
}

// Blocks until the set is drawn. This thread first works through what nobody has begun and then
// waits for pictures still being made elsewhere. UploadDrawn may destroy the set, so d must not be
// used after it.
void Painter::FinishPreparing() {
    if (!drawing_) return;
    Drawing& d = *drawing_;
    d.Work([&d](const std::string& name) { return PackedBitmap::Pack(d.Draw(name)); });  // what no worker has begun
    d.WaitForMaking();
    UploadDrawn();
}

// The renderer must still exist here, because SDL_DestroyRenderer frees its textures itself;
// OffscreenTarget::Release keeps to that order.
Painter::~Painter() {
    textsAhead_.clear();
    drawing_.reset();
    for (auto& [n, t] : textures_) SDL_DestroyTexture(t);
    for (auto& [k, e] : texts_) {
        if (e.fill) SDL_DestroyTexture(e.fill);
        if (e.outline) SDL_DestroyTexture(e.outline);
    }
}

// Looks for the sprite in the most finished form first: a texture, a packed picture, the running
// set, and last the recipe, drawn on the spot. A texture made on the way is stored, so the next
// call ends at the first lookup. Null means a trial frame without the texture, an unknown sprite
// or a failed upload.
SDL_Texture* Painter::Texture(const std::string& sprite) const {
    auto it = textures_.find(sprite);
    if (it != textures_.end()) return it->second;
    if (Trial()) return nullptr;  // a trial frame draws no picture
    if (auto packed = packed_.find(sprite); packed != packed_.end()) {
        SDL_Texture* t = Upload(packed->second);
        // Dropped even if the upload failed; a later call then goes on to the running set or the
        // recipe.
        packed_.erase(packed);
        if (t) textures_.emplace(sprite, t);
        return t;
    }
    if (drawing_)
        if (SDL_Texture* t = TakeDrawn(sprite)) return t;
    const SpriteRecipe* recipe = sprites_.Find(sprite);
    if (!recipe) return nullptr;
    SDL_Texture* t = Upload(recipe->Draw(rasterScale_));
    if (t) textures_.emplace(sprite, t);
    return t;
}

size_t Painter::MadeTextures() const {
    size_t n = textures_.size();
    // A text whose pixels still wait for TextTexture adds nothing here.
    for (auto& [key, e] : texts_) n += (e.fill != nullptr) + (e.outline != nullptr);
    return n;
}

// The entries of pending_ refer to commands by index, so both must be emptied together.
void Painter::ClearFrame() {
    current_.Clear();
    pending_.clear();
}

// Tells whether a sprite can be drawn without making its texture yet. True with a null texture
// means that it has to be made later, by End or by Cover. In a trial frame only a finished texture
// counts.
bool Painter::Known(const std::string& sprite, SDL_Texture*& texture) const {
    auto it = textures_.find(sprite);
    texture = it != textures_.end() ? it->second : nullptr;
    return texture || (!Trial() && (packed_.count(sprite) || sprites_.Has(sprite)));
}

// Makes fill and outline together, because the pixels behind both are freed right after. Waiting
// until End spares the upload for a text that an opaque picture has since covered.
SDL_Texture* Painter::TextTexture(TextEntry& e, bool outline) {
    if (e.ink && !e.fill) {
        e.fill = MakeTexture(renderer_, e.width, e.height, e.pixels.fill);
        if (e.outlined) e.outline = MakeTexture(renderer_, e.width, e.height, e.pixels.outline);
        e.pixels = {};
    }
    return outline ? e.outline : e.fill;
}

void Painter::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

bool Painter::Frame::SameAs(const Frame& o) const {
    return size == o.size && clear.r == o.clear.r && clear.g == o.clear.g && clear.b == o.clear.b &&
           clear.a == o.clear.a && commands == o.commands && indices == o.indices &&
           vertices.size() == o.vertices.size() &&
           (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex2)) == 0);
}

// size is in output pixels and is what the cover tests and ReadPixels go by. Clips left open in
// the last frame are forgotten.
void Painter::Begin(glm::ivec2 size, const Color& clear) {
    UploadDrawn();
    if (!Trial()) ++frame_;  // a trial frame is not one of the frames texts are kept for
    size_ = size;
    clips_.clear();
    ClearFrame();
    current_.size = size;
    current_.clear = clear;
}

void Painter::Replay(const Frame& f) {
    // Otherwise the last clip of the previous replay would still cut this frame's first shapes.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(f.clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    // Plain-colour shapes blend like pictures do.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL reads the recorded vertices in place. The assert notices a change in size but not in
    // field order, so the fields must be kept in step by hand.
    static_assert(sizeof(Vertex2) == sizeof(SDL_Vertex));
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(f.vertices.data());
    for (const Command& cmd : f.commands) {
        if (cmd.clip) {
            if (cmd.noClip) {
                SDL_RenderSetClipRect(renderer_, nullptr);
            } else {
                // rect holds left, top, right and bottom. Nested clips that do not meet give a
                // negative extent, cut to 0 here: 0 to 10 inside 20 to 30 becomes 20 to 10, a
                // width of -10.
                SDL_Rect r{cmd.rect[0], cmd.rect[1], std::max(0, cmd.rect[2] - cmd.rect[0]),
                           std::max(0, cmd.rect[3] - cmd.rect[1])};
                SDL_RenderSetClipRect(renderer_, &r);
            }
            continue;
        }
        if (cmd.indices == 0) continue;
        SDL_RenderGeometry(renderer_, cmd.texture, vertices + cmd.firstVertex, static_cast<int>(cmd.vertices),
                           f.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indices));
    }
}

// Ends the frame. For a real frame the order matters: textures are filled in first, then the
// frames are compared, and old texts are trimmed last, because pending_ points at entries of
// texts_.
void Painter::End() {
    if (Trial()) {
        // Nothing is shown; the texts it wanted are made.
        ClearFrame();
        if (noted_.empty()) return;
        auto ahead = std::make_unique<TextsAhead>(std::move(noted_));
        // A moved-from vector need not be empty, and the next trial frame must start with no
        // notes.
        noted_.clear();
        // The font paths are copied and a FontCache is made inside the job, since a cache belongs
        // to one thread and fonts_ is the painter's own.
        ahead->Start([regular = fonts_.Path(false), bold = fonts_.Path(true)](TextsAhead::WorkAhead& a) {
            FontCache fonts(regular, bold);
            a.Work([&fonts](const TextKey& key) { return MakeText(key, fonts); });
        });
        textsAhead_.push_back(std::move(ahead));
        return;
    }
    // Texts made ahead were for this frame; what it did not take is not wanted.
    textsAhead_.clear();
    for (const Pending& p : pending_) {
        // The first frame with a sprite records a null texture, while the next may record the
        // finished one. Filling it in before the compare lets the two come out equal.
        SDL_Texture* t = p.text ? TextTexture(*p.text, p.outline) : Texture(p.sprite);
        Command& cmd = current_.commands[p.command];
        cmd.texture = t;
        if (!t) cmd.vertices = cmd.indices = 0;  // nothing to draw it with after all
    }
    pending_.clear();
    // With no difference the output keeps what the last replay drew, and changed_ tells that
    // nothing new was drawn.
    changed_ = invalid_ || !current_.SameAs(shown_);
    if (changed_) {
        Replay(current_);
        // shown_ takes over the frame just drawn, and current_ gets the older arrays, whose memory
        // the next Begin can use again.
        std::swap(current_, shown_);
        invalid_ = false;
        ++drawnFrames_;
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last used in frame 10 survives frame 130 and goes in frame 131, where the
        // difference is 121. The shown frame's texts were used in this very frame, so it loses
        // none.
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.fill) SDL_DestroyTexture(it->second.fill);
            if (it->second.outline) SDL_DestroyTexture(it->second.outline);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// The indices count from the shape's own first vertex. They are stored unchanged, and Replay moves
// the vertex pointer instead.
void Painter::AddGeometry(SDL_Texture* texture, const Vertex2* v, int count, const int* indices, int indexCount) {
    size_t firstVertex = current_.vertices.size(), firstIndex = current_.indices.size();
    current_.vertices.insert(current_.vertices.end(), v, v + count);
    current_.indices.insert(current_.indices.end(), indices, indices + indexCount);
    AddCommand(texture, firstVertex, firstIndex);
}

// Call it after the shape's vertices and indices are appended; the command covers what was added
// since the two given positions. Vertices grown from 8 to 12 give firstVertex 8 and vertices 4.
void Painter::AddCommand(SDL_Texture* texture, size_t firstVertex, size_t firstIndex) {
    Command cmd;
    cmd.texture = texture;
    cmd.firstVertex = static_cast<uint32_t>(firstVertex);
    cmd.vertices = static_cast<uint32_t>(current_.vertices.size() - firstVertex);
    cmd.firstIndex = static_cast<uint32_t>(firstIndex);
    cmd.indices = static_cast<uint32_t>(current_.indices.size() - firstIndex);
    current_.commands.push_back(cmd);
}

// The corners come as bottom-left, bottom-right, top-right, top-left in output pixels with y
// downwards, and uv as left, top, right, bottom. A null texture means a plain colour, unless
// pending says what the texture is to be made from.
void Painter::DrawTexture(SDL_Texture* texture, const Quad& quad, const Color& tint, glm::vec4 uv, const Pending* pending) {
    if (tint.a <= 0) return;
    SDL_Color c = ToSdl(tint);
    // Rounding leaves upright quads a hair off square (a half turn's cosine is not
    // exactly 0); make them exact so they take the fast path.
    Quad q = quad;
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-2f; };
    if (near(q[0].x, q[3].x) && near(q[1].x, q[2].x) && near(q[0].y, q[1].y) && near(q[3].y, q[2].y)) {
        q[3].x = q[0].x;
        q[2].x = q[1].x;
        q[1].y = q[0].y;
        q[2].y = q[3].y;
        // A mirrored picture is the same rect with its texture read backwards, which
        // the fast path knows; corners given right-to-left (or upside down) it does not.
        if (q[0].x > q[1].x) {
            // A quad from x 50 to 10 with u from 0 to 1 becomes one from 10 to 50 with u from 1 to
            // 0, which looks the same.
            std::swap(q[0], q[1]);
            std::swap(q[3], q[2]);
            std::swap(uv.x, uv.z);
        }
        if (q[3].y > q[0].y) {
            std::swap(q[0], q[3]);
            std::swap(q[1], q[2]);
            std::swap(uv.y, uv.w);
        }
        // Whole pixels: neighbours (slices, tiles) then share their edges exactly
        // instead of each being rounded its own way, which leaves seams.
        for (auto& p : q) p = glm::round(p);
        // A sliver can vanish in the rounding: 10.1 to 10.4 ends up as 10 to 10, and nothing is
        // recorded.
        if (q[0].x == q[1].x || q[0].y == q[3].y) return;
        // An opaque picture over the whole output hides everything drawn before it, which
        // then need neither drawing nor counting as a change (a scene behind the menu).
        const bool covers = c.a == 255 && clips_.empty() && q[0].x <= 0 && q[3].y <= 0 &&
                            q[1].x >= static_cast<float>(size_.x) && q[0].y >= static_cast<float>(size_.y);
        // A waiting text is not looked up by sprite name, and with clear pixels around its letters
        // it would not hide what lies below.
        if (covers && !(pending && pending->text)) {
            if (!Cover(texture, pending ? &pending->sprite : nullptr)) return;
            // Cover has already put the texture in place, so End has nothing left to make.
            pending = nullptr;
        }
    }
    // Strip order (bottom-left, bottom-right, top-left, top-right): SDL's software
    // renderer turns such a pair of triangles into a plain, much faster copy when the
    // quad is upright.
    const Vertex2 v[4] = {{q[0].x, q[0].y, c.r, c.g, c.b, c.a, uv.x, uv.w},
                          {q[1].x, q[1].y, c.r, c.g, c.b, c.a, uv.z, uv.w},
                          {q[3].x, q[3].y, c.r, c.g, c.b, c.a, uv.x, uv.y},
                          {q[2].x, q[2].y, c.r, c.g, c.b, c.a, uv.z, uv.y}};
    static const int indices[6] = {0, 1, 2, 1, 2, 3};
    AddGeometry(texture, v, 4, indices, 6);
    if (pending) {
        pending_.push_back(*pending);
        // An index and not a pointer, because the commands move as the list grows.
        pending_.back().command = current_.commands.size() - 1;
    }
}

// Drops what was recorded so far if the texture is opaque or, for a plain opaque colour, null. It
// must be called before the covering shape itself is added and with no clip open: the clip
// commands lost then leave the unclipped state in which Replay starts. False means the texture
// could not be had, and the shape is to be skipped.
bool Painter::Cover(SDL_Texture*& texture, const std::string* later) {
    // Whether it hides the rest depends on the picture: it is wanted now.
    if (later && !(texture = Texture(*later))) return false;
    if (!texture || opaque_.count(texture)) ClearFrame();
    return true;
}

void Painter::DrawSprite(const std::string& sprite, const Quad& quad, const Color& tint, glm::vec4 uv) {
    SDL_Texture* t = nullptr;
    if (!Known(sprite, t)) return;
    if (t) {
        DrawTexture(t, quad, tint, uv);
        return;
    }
    // Recorded without its texture, so a sprite that gets covered later in the frame is never
    // drawn from its recipe for nothing. DrawTexture fills in the command.
    Pending pending;
    pending.sprite = sprite;
    DrawTexture(nullptr, quad, tint, uv, &pending);
}

// Null without a pending entry is what sets a plain colour apart from a picture still to be made.
void Painter::FillQuad(const Quad& quad, const Color& color) { DrawTexture(nullptr, quad, color, {0, 0, 1, 1}); }

// Draws triangles as given, without the rounding that DrawTexture applies. An empty sprite name
// means plain colour, and an unknown sprite draws nothing.
void Painter::DrawMesh(const std::string& sprite, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       const Color& tint) {
    if (vertices.empty() || indices.empty() || tint.a <= 0) return;
    SDL_Texture* t = nullptr;
    if (!sprite.empty() && !Known(sprite, t)) return;
    bool later = !sprite.empty() && !t;  // made at End, if still drawn then
    SDL_Color c = ToSdl(tint);
    // An opaque quad over the whole output hides what was drawn before it, as in
    // DrawTexture (a loading screen over the menu it waits for).
    static const std::vector<int> kStrip = {0, 1, 2, 1, 2, 3};
    if (vertices.size() == 4 && indices == kStrip && c.a == 255 && clips_.empty()) {
        const glm::vec2 a = vertices[0].position, b = vertices[1].position, l = vertices[2].position,
                        r = vertices[3].position;
        // a and r are opposite corners, so their minimum and maximum give the box even if the quad
        // is mirrored. The exact compares below let a turned quad fall through to normal drawing.
        const glm::vec2 lo = glm::min(a, r), hi = glm::max(a, r);
        if (a.y == b.y && l.y == r.y && a.x == l.x && b.x == r.x && lo.x <= 0 && lo.y <= 0 &&
            hi.x >= static_cast<float>(size_.x) && hi.y >= static_cast<float>(size_.y)) {
            if (!Cover(t, later ? &sprite : nullptr)) return;
            later = false;
        }
    }
    size_t firstVertex = current_.vertices.size(), firstIndex = current_.indices.size();
    for (auto& x : vertices)
        current_.vertices.push_back({x.position.x, x.position.y, c.r, c.g, c.b, c.a, x.uv.x, x.uv.y});
    current_.indices.insert(current_.indices.end(), indices.begin(), indices.end());
    AddCommand(t, firstVertex, firstIndex);
    if (later) {
        Pending pending;
        pending.command = current_.commands.size() - 1;
        pending.sprite = sprite;
        pending_.push_back(std::move(pending));
    }
}

// Works from the key and the given fonts alone, so workers can run it with caches of their own. A
// result with an empty fill means there is nothing to draw: no font, no text, or no line with any
// width.
Painter::TextPixels Painter::MakeText(const TextKey& key, FontCache& fonts) {
    TextPixels out;
    TTF_Font* font = fonts.Get(key.bold, key.pixelSize);
    TTF_Font* outlineFont = key.outline > 0 ? fonts.Get(key.bold, key.pixelSize, key.outline) : nullptr;
    if (!font || key.text.empty()) return out;
    std::vector<std::string> lines = TextLayout::WrapLines(font, key.text, key.wrapWidth);
    int skip = TTF_FontLineSkip(font), height = TTF_FontHeight(font);
    int pad = outlineFont ? key.outline : 0;
    std::vector<int> widths;
    int maxW = 0;
    for (auto& l : lines) {
        widths.push_back(TextLayout::Width(font, l));
        maxW = std::max(maxW, widths.back());
    }
    out.width = maxW + 2 * pad;
    // The last line takes its full height and the others one line skip each: two lines with skip
    // 20, height 24 and pad 2 give 20 + 24 + 4 = 48.
    out.height = static_cast<int>(lines.size() - 1) * skip + height + 2 * pad;
    if (maxW <= 0) return out;
    out.hasOutline = outlineFont != nullptr;
    // Clear white and not clear black: linear filtering mixes neighbouring colours, and black
    // would darken the edges of the letters.
    out.fill.assign(static_cast<size_t>(out.width) * out.height, 0x00FFFFFFu);
    if (outlineFont) out.outline.assign(out.fill.size(), 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // With maxW 100 and a line of 60, an align of 0, 1 or 2 puts the line at 0, 20 or 40.
        int x = (maxW - widths[i]) * key.align / 2;
        int y = static_cast<int>(i) * skip;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        Compose(out.fill, out.width, s, x + pad, y + pad);
        if (s) SDL_FreeSurface(s);
        if (outlineFont) {
            SDL_Surface* o = TTF_RenderUTF8_Blended(outlineFont, lines[i].c_str(), white);
            // No pad here: the outlined letters already bring their border with them, while the
            // plain ones above are moved in by pad to sit in its middle.
            Compose(out.outline, out.width, o, x, y);
            if (o) SDL_FreeSurface(o);
        }
    }
    return out;
}

Painter::TextEntry& Painter::Text(const TextKey& key) {
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    if (Trial()) {
        // Noted, to be made on a worker, unless it is already.
        static TextEntry none;
        auto same = [&](const TextKey& k) { return !(k < key) && !(key < k); };
        bool known = std::find_if(noted_.begin(), noted_.end(), same) != noted_.end();
        for (auto& a : textsAhead_) known = known || a->Has(key);
        if (!known) noted_.push_back(key);
        return none;
    }
    TextPixels pixels;
    bool made = false;
    for (auto& ahead : textsAhead_)
        if (ahead->Take(key, pixels) == TextsAhead::Took::Made) made = true;
    // Reached when no batch has the text and also when Take left it to this thread.
    if (!made) pixels = MakeText(key, fonts_);
    TextEntry e;
    e.lastUsed = frame_;
    e.width = pixels.width;
    e.height = pixels.height;
    // Read before the move below takes the pixels away.
    e.ink = !pixels.fill.empty();
    e.outlined = e.ink && pixels.hasOutline;
    if (e.ink) e.pixels = std::move(pixels);
    // A text without ink is stored too, so it is not laid out again in each frame.
    return texts_.emplace(key, std::move(e)).first->second;
}

// Measures at the size the text is drawn in and scales back to the label's own units: font size 20
// under a scale of 2 is measured at 40 pixels, and 90 pixels of width come back as 45.
float Painter::TextWidth(const std::string& text, const TextStyle& style, const glm::mat3& m) {
    float unitX = glm::length(glm::vec2(m[0])), unitY = glm::length(glm::vec2(m[1]));
    if (unitX <= 0 || unitY <= 0) return 0;
    TTF_Font* font = fonts_.Get(style.bold, static_cast<int>(std::lround(style.fontSize * unitY)));
    return font ? static_cast<float>(TextLayout::Width(font, text)) / unitX : 0;
}

// Draws a label in a rect given in local units with y upwards; m takes those to output pixels. The
// letters are made at their final pixel size, so a change of scale makes a new entry rather than
// stretching the old one.
void Painter::DrawText(const std::string& text, const TextStyle& style, const glm::mat3& m, glm::vec2 rectMin,
                       glm::vec2 rectMax) {
    if (text.empty() || style.color.a <= 0) return;
    float unitX = glm::length(glm::vec2(m[0])), unitY = glm::length(glm::vec2(m[1]));
    if (unitX < 1e-4f || unitY < 1e-4f) return;
    // No screen shows more than a few thousand letters of one label or letters taller than
    // itself; a longer text (a huge stored name) is drawn from its start only, so its
    // picture stays small.
    constexpr size_t kMostDrawnBytes = 4096;
    constexpr float kMostPixelSize = 2048;
    // Written as a negation so that a size that is not a number is turned away as well.
    if (!(style.fontSize * unitY <= kMostPixelSize)) return;
    TextKey key;
    // The cut steps back over UTF-8 continuation bytes so that no character is split: with a
    // two-byte letter at bytes 4095 and 4096 it moves from 4096 to 4095.
    size_t cut = std::min(text.size(), kMostDrawnBytes);
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    key.text = text.substr(0, cut);
    key.pixelSize = static_cast<int>(std::lround(style.fontSize * unitY));
    // 0 stands for no wrapping, so a very narrow rect still asks for a width of 1.
    key.wrapWidth = style.wrap ? std::max(1, static_cast<int>((rectMax.x - rectMin.x) * unitX)) : 0;
    // A thin outline does not vanish: 0.3 pixels rounds to 0 and is raised to 1.
    key.outline = style.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * unitY))) : 0;
    key.bold = style.bold;
    key.align = static_cast<int>(style.align);
    if (key.pixelSize < 2) return;
    TextEntry& e = Text(key);
    if (!e.ink) return;
    float w = static_cast<float>(e.width) / unitX, h = static_cast<float>(e.height) / unitY;
    float padX = static_cast<float>(key.outline) / unitX, padY = static_cast<float>(key.outline) / unitY;
    // The border hangs outside the rect, so the letters and not their outline line up with its
    // edge. An outline of 2 pixels under a scale of 2 starts the picture 1 unit left of rectMin.x;
    // centred text needs no shift.
    float x0 = style.align == Align::Start  ? rectMin.x - padX
               : style.align == Align::End ? rectMax.x - w + padX
                                           : (rectMin.x + rectMax.x - w) * 0.5f;
    float y1 = style.valign == Align::Start ? rectMax.y + padY
               : style.valign == Align::End ? rectMin.y + h - padY
                                            : (rectMin.y + rectMax.y + h) * 0.5f;
    auto map = [&](float x, float y) { return glm::vec2(m * glm::vec3(x, y, 1)); };
    Quad q = {map(x0, y1 - h), map(x0 + w, y1 - h), map(x0 + w, y1), map(x0, y1)};
    // Unrotated text sits on whole pixels so it stays sharp.
    if (std::abs(m[0].y) < 1e-4f && std::abs(m[1].x) < 1e-4f && m[0].x > 0 && m[1].y < 0) {
        // Rounds just the top-left corner and takes the size from the texture, so one texel falls
        // on one pixel.
        glm::vec2 tl = glm::round(q[3]);
        glm::vec2 size(e.width, e.height);
        q = {tl + glm::vec2(0, size.y), tl + size, tl + glm::vec2(size.x, 0), tl};
    }
    Pending pending;
    pending.text = &e;
    if (e.outlined) {
        pending.outline = true;
        // The outline goes first so that the fill lies on top of it. DrawTexture copies the
        // pending entry, which is why the same one can serve again for the fill.
        DrawTexture(e.outline, q, style.outlineColor, {0, 0, 1, 1}, e.outline ? nullptr : &pending);
    }
    pending.outline = false;
    DrawTexture(e.fill, q, style.color, {0, 0, 1, 1}, e.fill ? nullptr : &pending);
}

// A clip change is recorded in line with the shapes, because Replay runs later and has to switch
// at the same point.
void Painter::ApplyClip() {
    Command cmd;
    cmd.clip = true;
    if (clips_.empty()) cmd.noClip = true;
    else cmd.rect = clips_.back();
    current_.commands.push_back(cmd);
}

void Painter::PushClip(glm::vec2 min, glm::vec2 max) {
    // Rounded outwards so that pixels partly inside stay visible: 10.2 to 20.1 becomes 10 to 21.
    std::array<int, 4> r = {static_cast<int>(std::floor(min.x)), static_cast<int>(std::floor(min.y)),
                            static_cast<int>(std::ceil(max.x)), static_cast<int>(std::ceil(max.y))};
    if (!clips_.empty()) {
        auto& p = clips_.back();
        // Cut to the enclosing clip, so a nested one cannot show more than its parent; every entry
        // is thus complete in itself.
        r = {std::max(r[0], p[0]), std::max(r[1], p[1]), std::min(r[2], p[2]), std::min(r[3], p[3])};
    }
    clips_.push_back(r);
    ApplyClip();
}

// Goes back to the enclosing clip, or to none. A pop too many records no clip and does no other
// harm.
void Painter::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

// Reads what the renderer holds, so a recorded frame is there only after End. RGBA32 names the
// byte order that Bitmap uses on any machine.
Bitmap Painter::ReadPixels() const {
    Bitmap out(size_.x, size_.y);
    if (out.pixels.empty()) return out;
    SDL_Rect r{0, 0, size_.x, size_.y};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), size_.x * 4);
    return out;
}

}  // namespace platform
