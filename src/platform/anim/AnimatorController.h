#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

// A state machine of content/animators/NAME.json: bool and trigger parameters, states
// that each name the clip they play, and transitions between them.
class AnimatorController {
public:
    struct Condition {
        int parameter = -1;
        bool trigger = false;  // a trigger that must be set; otherwise a bool that must equal `equals`
        bool equals = true;
    };
    struct Transition {
        int from = -1;         // -1: from any state
        int to = 0;
        float exitTime = -1;   // below 0: none; else the share of the state's clip that must have played
        std::vector<Condition> conditions;
    };
    struct State {
        std::string name;
        std::string clip;  // empty: plays nothing
    };
    struct Parameter {
        std::string name;
        bool trigger = false;
        bool initial = false;  // a bool's starting value
    };

    static std::optional<AnimatorController> Parse(const Json& data, const std::string& where,
                                                   std::vector<std::string>& errors);

    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<State>& States() const { return states_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }
    // The indices of the transitions that may leave a state, in the order above.
    const std::vector<size_t>& TransitionsFrom(int state) const {
        static const std::vector<size_t> none;
        return state >= 0 && static_cast<size_t>(state) < from_.size() ? from_[static_cast<size_t>(state)] : none;
    }
    int DefaultState() const { return defaultState_; }
    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;

private:
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;  // any-state ones first, then in file order
    std::vector<std::vector<size_t>> from_;  // per state
    int defaultState_ = 0;
};

}  // namespace platform
