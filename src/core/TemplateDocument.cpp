// A template filled into Temp and opened.
#include "core/TemplateDocument.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "documents/RTFReplace.h"
#include "platform/PlatformError.h"
#include <QFileInfo>

namespace core {

// Fills an RTF template with the pairs through one TRTFReplace, whose calls run in order:
// BeginDoc, AddPair for each pair, AppendBody, EndDoc, then Show.
QString WriteTemplateDocument(const QString &templateBase, const QString &prefix, const TemplatePairs &pairs,
                              QString *problem)
{
    TRTFReplace rtf;
    rtf.RTFSursa = dataFile(templateBase + QStringLiteral(".rtf"));
    rtf.RTFDest = TempFileName(prefix, QStringLiteral(".rtf"));
    try {
        // The existence test comes first, so BeginDoc is not called for a missing template; both
        // failures give the same message.
        if (!QFileInfo::exists(rtf.RTFSursa) || !rtf.BeginDoc(false)) {
            if (problem)
                *problem =
                    QStringLiteral("\rNu gasesc modelul ") + templateBase + QStringLiteral(".rtf in folderul de date!");
            return {};
        }
        for (const auto &[key, value] : pairs) rtf.AddPair(key, value);
        rtf.AppendBody(1);
        rtf.EndDoc();
    } catch (const platform::PlatformError &e) {
        if (problem) *problem = QStringLiteral("\rDocumentul nu a fost scris:\r") + e.message();
        return {};
    }
    // Outside the try block: reached only when EndDoc has returned without throwing.
    rtf.Show(false);
    return rtf.RTFDest;
}

} // namespace core
