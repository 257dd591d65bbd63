#pragma once

#include <QByteArray>

#include <optional>

namespace vantrel {

/// What a later start asks of the window already open for its list: to come forward or to
/// launch a slot, with the later start's own activation id (possibly empty) for the focus.
struct InstanceRequest
{
    int slot = 0; // 0: come forward; 1 to 10: launch that slot
    QByteArray activationId;

    bool operator==(const InstanceRequest &) const = default;
};

/// The longest activation id a request carries; a longer one is not sent.
inline constexpr int kMaxActivationId = 1024;
/// The longest request line, its line end included.
inline constexpr int kMaxRequestLine = 16 + kMaxActivationId;

/// The request as one line: "forward" or "launch N", then a blank and the activation id when
/// there is one, then LF. An id that cannot travel on such a line (a blank or control byte,
/// a non-ASCII byte, or more than kMaxActivationId bytes) is left out.
QByteArray encodeRequest(const InstanceRequest &request);

/// The request of one \a line as encodeRequest writes it, LF included; nothing for anything
/// else.
std::optional<InstanceRequest> decodeRequest(const QByteArray &line);

/// The activation id this process was started with: XDG_ACTIVATION_TOKEN, or else
/// DESKTOP_STARTUP_ID; empty when neither is set.
QByteArray activationIdFromEnvironment();

} // namespace vantrel
