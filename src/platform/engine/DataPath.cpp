#include "platform/engine/DataPath.h"

#include "platform/engine/Content.h"

namespace platform {

void DataPath::SpellInto(std::string& out) const {
    switch (kind_) {
        case Kind::kPieces:
            if (parent_) parent_->SpellInto(out);
            out += own_;
            break;
        case Kind::kFile:
            out += content_->Shown(std::string(key_));
            break;
        case Kind::kTuning: {
            const auto slash = key_.find('/');
            out += content_->Shown("tuning/" + std::string(key_.substr(0, slash)) + ".json");
            out += ": ";
            out += slash == std::string_view::npos ? std::string_view("/") : key_.substr(slash);
            out += " (the value of ";
            parent_->SpellInto(out);
            out += ")";
            return;
        }
    }
    out += piece_;
    if (kind_ == Kind::kPieces) out += key_;
    if (index_ != std::string::npos) {
        out += "[";
        out += std::to_string(index_);
        out += "]";
    }
}

KeptPath::KeptPath(const DataPath& path) {
    size_t length = 0;
    for (const DataPath* p = &path; p; p = p->parent_) ++length;
    nodes_.reserve(length);
    for (const DataPath* p = &path; p; p = p->parent_)
        nodes_.push_back({p->kind_, p->content_, p->own_, std::string(p->piece_), std::string(p->key_), p->index_,
                          p->parent_ != nullptr});
}

// As DataPath::SpellInto, over the copied pieces.
void KeptPath::SpellInto(std::string& out, size_t at) const {
    const Node& n = nodes_[at];
    switch (n.kind) {
        case DataPath::Kind::kPieces:
            if (n.hasParent) SpellInto(out, at + 1);
            out += n.own;
            break;
        case DataPath::Kind::kFile:
            out += n.content->Shown(n.key);
            break;
        case DataPath::Kind::kTuning: {
            const std::string_view key = n.key;
            const auto slash = key.find('/');
            out += n.content->Shown("tuning/" + std::string(key.substr(0, slash)) + ".json");
            out += ": ";
            out += slash == std::string_view::npos ? std::string_view("/") : key.substr(slash);
            out += " (the value of ";
            SpellInto(out, at + 1);
            out += ")";
            return;
        }
    }
    out += n.piece;
    if (n.kind == DataPath::Kind::kPieces) out += n.key;
    if (n.index != std::string::npos) {
        out += "[";
        out += std::to_string(n.index);
        out += "]";
    }
}

std::string KeptPath::Spell() const {
    std::string out;
    if (!nodes_.empty()) SpellInto(out, 0);
    return out;
}

std::string DataPath::Spell() const {
    std::string out;
    SpellInto(out);
    return out;
}

}  // namespace platform
