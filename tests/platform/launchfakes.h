#pragma once

// Stand-ins for the desktop's parts of a launch: a compositor's tokens and a service manager's
// scopes, each answering when the test says, or never.

#include "scopemanager.h"
#include "waylandtokens.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace vantrel::test {

// Ends the answer's timer when the launch drops the request.
struct TimedAnswer : TokenRequest, ScopeRequest
{
    QTimer timer;
};

inline std::unique_ptr<TimedAnswer> answerAfter(int ms, std::function<void()> answer)
{
    auto request = std::make_unique<TimedAnswer>();
    if (ms >= 0) {
        request->timer.setSingleShot(true);
        QObject::connect(&request->timer, &QTimer::timeout, &request->timer, std::move(answer));
        request->timer.start(ms);
    }
    return request;
}

struct FakeTokens : WaylandTokens
{
    bool active = true;
    int answerAfterMs = 0; // -1: never
    QByteArray token = "token-from-the-compositor";
    QList<bool> askedForInput; // one entry a request
    bool isActive() override { return active; }
    std::unique_ptr<TokenRequest> requestToken(
        QWindow *, bool forInput, std::function<void(const QByteArray &)> given) override
    {
        askedForInput.append(forInput);
        return answerAfter(answerAfterMs, [given, token = token] { given(token); });
    }
    void activate(QWindow *, const QByteArray &) override { }
};

struct FakeScopes : ScopeManager
{
    struct Asked
    {
        pid_t pid;
        QString programPath;
    };
    bool present = true;
    int answerAfterMs = 0; // -1: never
    QString failure; // what the answer says; empty: the scope is made
    QList<Asked> asked;
    std::function<void()> whenAnswering; // runs just before each answer
    bool available() override { return present; }
    std::unique_ptr<ScopeRequest> placeInScope(
        pid_t pid, const QString &programPath, std::function<void(const QString &)> done) override
    {
        asked.append({ pid, programPath });
        return answerAfter(answerAfterMs, [this, done, failure = failure] {
            if (whenAnswering)
                whenAnswering();
            done(failure);
        });
    }
};

} // namespace vantrel::test
