#pragma once
// TPasswordGate: what a key does to the run. Without a password any character ends it. With one,
// the characters typed are kept, and the run ends when they are the password exactly; the
// forgetting key starts them again. Nothing else ends a run under a password but a change of
// the display (TFlyScreen).

#include <string>
#include <string_view>
#include <utility>

class TPasswordGate {
  public:
    // PassWord is code page 932 bytes; empty: none in force.
    explicit TPasswordGate(std::string PassWord = {}) : PassWord_(std::move(PassWord)) {}

    bool InForce() const { return !PassWord_.empty(); }
    // Character is the code page 932 bytes of one character. Returns whether the run ends.
    bool Type(std::string_view Character);
    void Forget();

  private:
    std::string PassWord_;
    std::string TypedKeys_;
};
