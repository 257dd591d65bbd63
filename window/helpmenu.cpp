/*
 * Shows the fixed help and about texts, each in a box with an OK button, queued behind any box
 * already open.
 */
#include "form1.h"

#include "helptexts.h"

namespace vantrel {

void Form1::BasicClick()
{
    m_boxes.show(basicHelpText(), Buttons::Ok, QStringLiteral("BASIC HELP:"));
}

void Form1::EditingAndTestingClick()
{
    m_boxes.show(editingHelpText(), Buttons::Ok, QStringLiteral("EDITING AND TESTING:"));
}

void Form1::AboutClick()
{
    m_boxes.show(aboutText(), Buttons::Ok, QString());
}

} // namespace vantrel
