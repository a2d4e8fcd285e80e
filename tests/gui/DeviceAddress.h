#pragma once

namespace guitest {

// Where the window tests' simulated Pimo device answers.
constexpr int address = 0x40;

} // namespace guitest
