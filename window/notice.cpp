#include "form1.h"

#include "noticelabel.h"
#include "visibletext.h"

namespace vantrel {

void Form1::Label1DblClick()
{
    const QString notice = Label1->text();
    QString why;
    if (!m_services.clipboard.replaceText(notice, &why))
        printError(QStringLiteral("cannot copy the notice to the clipboard: %1").arg(why));
}

} // namespace vantrel
