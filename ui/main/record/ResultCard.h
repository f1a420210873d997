#pragma once

#include "ui/core/audio/Timekeeper.h"
#include "ui/core/service/Records.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace parlora {

class DesktopAdapter;

// The last transcription of the record screen, kept until the next one replaces it, with its
// Copy button.
class ResultCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the record screen")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // "<word_count> words · <language note>".
    Q_PROPERTY(QString details READ details NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds copiedFor { 1500 };
    static QString copyFailedMessage()
    {
        return QStringLiteral("Couldn't copy automatically. Select the text and copy it manually.");
    }

    struct Dependencies {
        DesktopAdapter &adapter;
        std::shared_ptr<Timekeeper> time;
        // Shows a message on the screen.
        std::function<void(const QString &)> tell;
    };

    explicit ResultCard(Dependencies dependencies, QObject *parent = nullptr);
    ~ResultCard() override;

    void show(const TranscriptionResult &result);

    bool shown() const { return m_result.has_value(); }
    QString text() const { return m_result ? m_result->text : QString(); }
    QString details() const;
    bool copied() const { return m_copiedTimer != nullptr; }
    QString copyLabel() const;

    // Copies the shown text to the clipboard.
    Q_INVOKABLE void copy();
    // How a copy of the text went, whoever made it.
    void copyFinished(bool ok);

signals:
    void changed();

private:
    Dependencies m_dependencies;
    std::optional<TranscriptionResult> m_result;
    // Every copy starts its own 1500 ms, and the first to end ends "Copied ✓": so only the
    // earliest running one matters.
    std::unique_ptr<Ticker> m_copiedTimer;
};

} // namespace parlora
