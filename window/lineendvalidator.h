#pragma once

#include <QValidator>

namespace vantrel {

// Keeps a text box on one line: each CR LF, lone CR or lone LF that a paste or a program puts
// into it becomes one blank, so nothing is lost and an entry can never span two list lines.
class LineEndValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

} // namespace vantrel
