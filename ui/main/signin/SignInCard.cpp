/*
 * Drives the sign-in form from typed text to an access token. submit() checks the fields, marks
 * the card busy and sends one request through a client made for it; finish() takes the answer,
 * drops that client and either shows an error or hands the token to the signedIn callback. The
 * labels, autofill and hint are derived from the mode, busy flag and problem on each read, so a
 * change to any of these must be followed by changed().
 */
#include "ui/main/signin/SignInCard.h"

#include "ui/core/errors/UserMessage.h"

namespace parlora {

SignInCard::SignInCard(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{ }

QString SignInCard::modeName() const
{
    return m_mode == SignInMode::Login ? QStringLiteral("login") : QStringLiteral("register");
}

void SignInCard::setEmail(const QString &email)
{
    setField(m_email, email);
}

void SignInCard::setPassword(const QString &password)
{
    setField(m_password, password);
}

// Typing clears the problem shown for what was typed before.
void SignInCard::setField(QString &field, const QString &value)
{
    // Writing back the same text, as a two-way binding may do, must neither clear the hint nor
    // signal a change.
    if (value == field)
        return;
    field = value;
    m_problem.reset();
    emit changed();
}

QString SignInCard::submitLabel() const
{
    if (m_busy)
        return QStringLiteral("Please wait…");
    return m_mode == SignInMode::Login ? QStringLiteral("Sign in") : QStringLiteral("Create account");
}

QString SignInCard::switchLabel() const
{
    return m_mode == SignInMode::Login ? QStringLiteral("New here? Create an account")
                                       : QStringLiteral("Have an account? Sign in");
}

QString SignInCard::passwordAutofill() const
{
    return m_mode == SignInMode::Login ? QStringLiteral("current-password") : QStringLiteral("new-password");
}

SignInCard::Field SignInCard::hintField() const
{
    if (!m_problem)
        return Field::None;
    return m_problem->field == FieldProblem::Field::Email ? Field::Email : Field::Password;
}

void SignInCard::submit()
{
    if (m_busy)
        return;
    // Also clears an earlier problem, since a passing check yields none.
    m_problem = checkSignInFields(m_mode, m_email, m_password);
    if (m_problem) {
        emit changed();
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();

    // No token supplier: these requests carry no authorization.
    m_client = createServiceClient({ m_dependencies.baseUrl, {}, m_dependencies.transport });
    auto done = whenAlive(this, [this](Result<TokenAnswer, ApiError> result) { finish(result); });
    if (m_mode == SignInMode::Login)
        m_client->login(m_email, m_password, std::move(done));
    else
        m_client->registerAccount(m_email, m_password, std::move(done));
}

// The problem goes too, because the rules differ by mode: a five-character password stops a
// registration but not a sign-in.
void SignInCard::switchMode()
{
    m_mode = m_mode == SignInMode::Login ? SignInMode::RegisterAccount : SignInMode::Login;
    m_error.clear();
    m_problem.reset();
    emit changed();
}

// There are three outcomes: a request error shows its own message, an answer with an empty token
// shows the message for a plain Failure, and a token signs in. The card leaves the busy state in
// each of them, so the form can be sent again.
void SignInCard::finish(const Result<TokenAnswer, ApiError> &result)
{
    m_client.reset();
    m_busy = false;
    // An answer without a token signs no one in.
    const bool signedIn = result && !result.value().accessToken.isEmpty();
    if (!result)
        m_error = userMessage(result.error());
    else if (!signedIn)
        m_error = userMessage(Failure {});
    emit changed();
    // Last: the signed-in view replaces this card.
    if (signedIn)
        m_dependencies.signedIn(result.value().accessToken);
}

} // namespace parlora
