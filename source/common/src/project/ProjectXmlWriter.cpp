#include "ProjectXmlWriter.h"

#include <QDomNamedNodeMap>
#include <QMap>

namespace {

// Attribute text escaped as QDom escapes it.
void appendEscaped(QString& out, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '>':
            if (i >= 2 && text.at(i - 1) == QLatin1Char(']') && text.at(i - 2) == QLatin1Char(']'))
                out += QLatin1String("&gt;");
            else
                out += c;
            break;
        case 0x9:
            out += QLatin1String("&#x9;");
            break;
        case 0xA:
            out += QLatin1String("&#xa;");
            break;
        case 0xD:
            out += QLatin1String("&#xd;");
            break;
        default:
            out += c;
        }
    }
}

// One append per part: an appended concatenation would reserve exactly its
// own length, once per attribute of the whole document.
void appendAttributeStart(QString& out, const QString& name)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
}

bool onlyElements(const QDomNode& node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || !onlyElements(child))
            return false;
    }
    return true;
}

void appendElement(QString& out, const QDomElement& element, int depth)
{
    out += QString(depth, QLatin1Char(' '));
    out += QLatin1Char('<');
    out += element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    const int count = attributes.count();
    if (count == 1) {
        const QDomAttr attribute = attributes.item(0).toAttr();
        appendAttributeStart(out, attribute.name());
        appendEscaped(out, attribute.value());
        out += QLatin1Char('"');
    } else if (count > 1) {
        QMap<QString, QString> sorted;
        for (int i = 0; i < count; ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            sorted.insert(attribute.name(), attribute.value());
        }
        for (auto it = sorted.constBegin(); it != sorted.constEnd(); ++it) {
            appendAttributeStart(out, it.key());
            appendEscaped(out, it.value());
            out += QLatin1Char('"');
        }
    }
    if (element.hasChildNodes()) {
        out += QLatin1String(">\n");
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            appendElement(out, child, depth + 1);
        out += QString(depth, QLatin1Char(' '));
        out += QLatin1String("</");
        out += element.tagName();
        out += QLatin1String(">\n");
    } else {
        out += QLatin1String("/>\n");
    }
}

} // namespace

QString projectXmlText(const QDomDocument& document)
{
    const QDomNode first = document.firstChild();
    const bool plain = !first.isNull() && first.isElement() && first.nextSibling().isNull()
        && onlyElements(first);
    if (!plain)
        return document.toString(1);
    QString out;
    out.reserve(1 << 16);
    appendElement(out, first.toElement(), 0);
    return out;
}
