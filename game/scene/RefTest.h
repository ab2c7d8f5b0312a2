#pragma once
// A developers' check of updates to a map's values in place.
#include <map>

#include "platform/engine/Component.h"

namespace VDR {

class RefTest : public engine::Behaviour {
public:
    int int1 = 0;
    int int2 = 0;
    std::map<int, int> testDict;

    // Adds 1 to the value under key 0 (made 0 first when missing; held at the int's top).
    void Test1();
    void Test2() {}
    void Ref(int& /*refInt*/) {}

    // int1 under key 0, int2 under key 1.
    void Start() override;
};

}  // namespace VDR
