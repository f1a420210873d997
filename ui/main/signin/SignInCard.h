#pragma once

#include "ui/core/service/ServiceClient.h"
#include "ui/main/signin/SignInFields.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace parlora {

// The sign-in card: one e-mail and password form that signs in or creates an account, made afresh
// each time the card is shown.
class SignInCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    Q_PROPERTY(QString mode READ modeName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY changed)
    Q_PROPERTY(QString passwordAutofill READ passwordAutofill NOTIFY changed)
    Q_PROPERTY(Field hintField READ hintField NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    enum class Field { None, Email, Password };
    Q_ENUM(Field)

    struct Dependencies {
        // Shared with the shell's clients.
        std::shared_ptr<HttpTransport> transport;
        QString baseUrl;
        // The shell's signed-in operation.
        std::function<void(const QString &token)> signedIn;
    };

    explicit SignInCard(Dependencies dependencies, QObject *parent = nullptr);

    SignInMode mode() const { return m_mode; }
    QString modeName() const;
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    QString submitLabel() const;
    QString switchLabel() const;
    QString passwordAutofill() const;
    // The field that stops the submission, if any.
    Field hintField() const;
    QString hint() const { return m_problem ? m_problem->hint : QString(); }

    // Sends nothing while busy or while a field breaks its rule.
    Q_INVOKABLE void submit();
    // Keeps the typed text; clears the error.
    Q_INVOKABLE void switchMode();

signals:
    void changed();

private:
    void setField(QString &field, const QString &value);
    void finish(const Result<TokenAnswer, ApiError> &result);

    Dependencies m_dependencies;
    SignInMode m_mode = SignInMode::Login;
    QString m_email;
    QString m_password;
    bool m_busy = false;
    QString m_error;
    std::optional<FieldProblem> m_problem;
    // The one request's own client, kept until it answers.
    std::optional<ServiceClient> m_client;
};

} // namespace parlora
