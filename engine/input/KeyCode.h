#pragma once
// Keyboard keys, mouse buttons and gamepad buttons, with their names ("Space", "LeftControl", "A", "Mouse0").

#include <optional>
#include <string_view>

namespace engine
{

// The key list. Its parameter must not share a name with a key (a parameter named X turned KEY(X) into itself).
// clang-format off
#define ZK_KEY_CODES(KEY) \
    KEY(None) KEY(Backspace) KEY(Tab) KEY(Return) KEY(Escape) KEY(Space) KEY(Delete) KEY(Alpha0) \
    KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) \
    KEY(Alpha9) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) \
    KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) \
    KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) \
    KEY(X) KEY(Y) KEY(Z) KEY(UpArrow) KEY(DownArrow) KEY(RightArrow) KEY(LeftArrow) KEY(LeftShift) \
    KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(F1) KEY(F2) KEY(F3) \
    KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) \
    KEY(F12) KEY(Mouse0) KEY(Mouse1) KEY(Mouse2) KEY(JoystickButton0) KEY(JoystickButton1) KEY(JoystickButton2) KEY(JoystickButton3) \
    KEY(JoystickButton4) KEY(JoystickButton5) KEY(JoystickButton6) KEY(JoystickButton7) KEY(JoystickButton8) KEY(JoystickButton9) KEY(JoystickButton10) KEY(JoystickButton11)
// clang-format on

enum class KeyCode : int
{
#define ZK_KEY_ENUM(name) name,
    ZK_KEY_CODES(ZK_KEY_ENUM)
#undef ZK_KEY_ENUM
        Count // number of codes, not a key
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

struct KeyCodes
{
    // The code of a key name, ignoring case ("space" == "Space"); none for an unknown name or "None".
    static std::optional<KeyCode> FromName(std::string_view name);
    // The name of a code ("LeftControl"); "None" for an out-of-range value.
    static std::string_view Name(KeyCode code);
    // Mouse button 0..2 as a key code; none outside that range.
    static std::optional<KeyCode> MouseButton(int button);
};

} // namespace engine
