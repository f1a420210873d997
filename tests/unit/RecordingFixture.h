#pragma once

#include "tests/support/FakeMicrophone.h"
#include "tests/support/FakeTimekeeper.h"
#include "ui/core/errors/Error.h"
#include "ui/core/service/Records.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

namespace parlora::test {

// What an asynchronous call completed with, if it has.
template <typename T>
struct Outcome {
    std::optional<Result<T, Error>> result;

    Callback<T, Error> callback()
    {
        return [this](Result<T, Error> value) { result.emplace(std::move(value)); };
    }
};

// The far end of a clip: records what it was sent and answers when the test says.
template <typename Answer>
struct FakeReceiver {
    std::vector<AudioData> clips;
    std::deque<Callback<Answer, Error>> pending;

    auto operation()
    {
        return [this](const AudioData &clip, Callback<Answer, Error> done) {
            clips.push_back(clip);
            pending.push_back(std::move(done));
        };
    }

    void answer(Result<Answer, Error> result)
    {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(std::move(result));
    }
};

inline TranscriptionResult transcript(const QString &text)
{
    TranscriptionResult result;
    result.text = text;
    return result;
}

inline Error apiError(const QString &message, int status = 0, const QString &code = {})
{
    ApiError error;
    error.message = message;
    error.status = status;
    error.code = code;
    return error;
}

// Lets every queued continuation run.
inline void settle()
{
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}

inline bool isWebm(const QByteArray &bytes)
{
    return bytes.startsWith("\x1A\x45\xDF\xA3");
}

} // namespace parlora::test
