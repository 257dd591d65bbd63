#include "childenvironment.h"

#include <cstring>

extern char **environ;

namespace vantrel {

namespace {

bool isNamed(const char *entry, const char *name)
{
    const size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

} // namespace

ChildEnvironment::ChildEnvironment(const QByteArray &startupId, const QByteArray &activationToken)
{
    for (char **entry = environ; *entry; ++entry) {
        if (!isNamed(*entry, kStartupIdVariable) && !isNamed(*entry, kActivationTokenVariable))
            m_pointers.push_back(*entry);
    }
    if (!startupId.isEmpty())
        m_added.push_back(QByteArray(kStartupIdVariable) + '=' + startupId);
    if (!activationToken.isEmpty())
        m_added.push_back(QByteArray(kActivationTokenVariable) + '=' + activationToken);
    for (QByteArray &added : m_added)
        m_pointers.push_back(added.data());
    m_pointers.push_back(nullptr);
}

} // namespace vantrel
