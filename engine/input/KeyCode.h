#pragma once
// Keyboard keys, mouse buttons and gamepad buttons, with their names ("Space", "LeftControl", "A", "Mouse0").

#include <optional>
#include <string_view>

namespace engine
{

#define ZK_KEY_CODES(X)                                                                                                \
    X(None)                                                                                                            \
    X(Backspace)                                                                                                       \
    X(Tab)                                                                                                             \
    X(Return) X(Escape) X(Space) X(Delete) X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6)       \
        X(Alpha7) X(Alpha8) X(Alpha9) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P)  \
            X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z) X(UpArrow) X(DownArrow) X(RightArrow) X(LeftArrow)       \
                X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(F1) X(F2) X(F3)     \
                    X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12) X(Mouse0) X(Mouse1) X(Mouse2)             \
                        X(JoystickButton0) X(JoystickButton1) X(JoystickButton2) X(JoystickButton3) X(JoystickButton4) \
                            X(JoystickButton5) X(JoystickButton6) X(JoystickButton7) X(JoystickButton8)                \
                                X(JoystickButton9) X(JoystickButton10) X(JoystickButton11)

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
