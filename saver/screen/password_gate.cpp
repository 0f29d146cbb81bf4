/*
 * Gathers typed characters against the password; Forget starts them again.
 */
#include "password_gate.h"

bool TPasswordGate::Type(std::string_view Character) {
    if (!InForce()) {
        return true;
    }
    TypedKeys_ += Character;
    return TypedKeys_ == PassWord_;
}

void TPasswordGate::Forget() {
    if (InForce()) {
        TypedKeys_.clear();
    }
}
