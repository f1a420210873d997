#pragma once

#include <QString>

#include <optional>

namespace parlora {

enum class SignInMode { Login, RegisterAccount };

// A field that stops the submission, and the hint shown under it.
struct FieldProblem {
    enum class Field { Email, Password };
    Field field;
    QString hint;
};

// A valid e-mail address by the HTML standard's rule for e-mail inputs.
bool isValidEmail(const QString &text);

// Creating an account asks for at least this many characters; signing in asks for none.
inline constexpr int minimumNewPasswordLength = 8;

// The first field that stops the submission, or none when the form may be sent.
std::optional<FieldProblem> checkSignInFields(SignInMode mode, const QString &email, const QString &password);

} // namespace parlora
