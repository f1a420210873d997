/*
 * Decides whether the sign-in form may be sent, reporting one problem at a time: the e-mail is
 * judged before the password, and an empty field before a malformed one.
 */
#include "ui/main/signin/SignInFields.h"

#include <QRegularExpression>

namespace parlora {

// Each domain label has 1 to 63 characters (1 + 61 + 1) and neither starts nor ends with a hyphen.
// The dotted part is optional, so "name@example" passes; a space around the address fails, as
// nothing is trimmed.
bool isValidEmail(const QString &text)
{
    // Anchored at the very end: a plain `$` would also accept a trailing line break.
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(QStringLiteral(
        R"([a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*)")));
    return rule.match(text).hasMatch();
}

std::optional<FieldProblem> checkSignInFields(SignInMode mode, const QString &email, const QString &password)
{
    using Field = FieldProblem::Field;
    if (email.isEmpty())
        return FieldProblem { Field::Email, QStringLiteral("Please fill in this field.") };
    if (!isValidEmail(email))
        return FieldProblem { Field::Email, QStringLiteral("Please enter an email address, like name@example.com.") };
    if (password.isEmpty())
        return FieldProblem { Field::Password, QStringLiteral("Please fill in this field.") };
    // Seven characters stop a registration, eight pass.
    if (mode == SignInMode::RegisterAccount && password.size() < minimumNewPasswordLength)
        return FieldProblem { Field::Password,
            QStringLiteral("Please use at least %1 characters.").arg(minimumNewPasswordLength) };
    return std::nullopt;
}

} // namespace parlora
