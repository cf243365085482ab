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

std::string DataPath::Spell() const {
    std::string out;
    SpellInto(out);
    return out;
}

}  // namespace platform
