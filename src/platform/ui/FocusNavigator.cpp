#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

int FocusNavigator::Nearest(const Box& from, const std::vector<Box>& boxes, glm::vec2 dir) {
    const glm::vec2 across(std::abs(dir.y), std::abs(dir.x));
    const glm::vec2 start = from.Centre();
    // Cones from narrow to wide: the first that holds a box decides.
    for (int pass = 0; pass < 2; ++pass) {
        int best = -1;
        float bestScore = std::numeric_limits<float>::max();
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            const float along = glm::dot(b.Centre() - start, dir);
            if (along <= 1.0f) continue;  // not beyond the current control
            const float lo = std::max(glm::dot(from.min, across), glm::dot(b.min, across));
            const float hi = std::min(glm::dot(from.max, across), glm::dot(b.max, across));
            const float gap = std::max(0.0f, lo - hi);
            if (pass == 0 && gap > along) continue;
            // Straight lines win over diagonals of the same length.
            const float score = along + 2.0f * gap;
            if (score < bestScore) {
                bestScore = score;
                best = static_cast<int>(i);
            }
        }
        if (best >= 0) return best;
    }
    return -1;
}

}  // namespace platform
