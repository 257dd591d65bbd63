/*
 * Builds the null-terminated environment array for a child process from this program's own entries
 * and the fresh values. Inherited entries are borrowed, not copied, so environ's strings must stay
 * unchanged while the array is in use.
 */
#include "childenvironment.h"

#include <cstring>

extern char **environ;

namespace vantrel {

namespace {

bool isNamed(const char *entry, const char *name)
{
    const size_t length = std::strlen(name);
    // The "=" test keeps a longer variable name with the same beginning from matching.
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

} // namespace

ChildEnvironment::ChildEnvironment(const QByteArray &startupId, const QByteArray &activationToken)
{
    for (char **entry = environ; *entry; ++entry) {
        if (!isNamed(*entry, kStartupIdVariable) && !isNamed(*entry, kActivationTokenVariable))
            m_pointers.push_back(*entry);
    }
    // An empty value adds no entry, so the child finds the variable absent, not blank.
    const auto add = [this](const char *name, const QByteArray &value) {
        if (!value.isEmpty())
            m_added.push_back(QByteArray(name).append('=').append(value));
    };
    add(kStartupIdVariable, startupId);
    add(kActivationTokenVariable, activationToken);
    for (QByteArray &added : m_added)
        m_pointers.push_back(added.data());
    m_pointers.push_back(nullptr);
}

} // namespace vantrel
