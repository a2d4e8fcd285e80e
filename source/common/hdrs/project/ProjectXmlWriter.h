#pragma once

#include <QDomDocument>
#include <QString>

// The text of a document in the form QDomDocument::toString(1) gives, but
// with every element's attributes in name order, so that the same content
// always gives the same text. Documents that hold anything but elements below
// the root are written by QDom itself.
QString projectXmlText(const QDomDocument& document);
