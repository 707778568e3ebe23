/*
 * Keeps the entries of a remote folder listing in arrival order, each with its attribute bits
 * turned into flags, and finds one by 1-based position or by name.
 */
#include "ftp/cDirList.h"

#include "platform/Error.h"

void cDirList::Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
                   const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename) {
    cDirItem it;
    it.ReadOnly = lAttrib & AtributoFTP::SoloLectura;
    it.Hidden = lAttrib & AtributoFTP::Oculto;
    it.System = lAttrib & AtributoFTP::Sistema;
    it.Directory = lAttrib & AtributoFTP::Carpeta;
    it.Archive = lAttrib & AtributoFTP::Archivo;
    it.Normal = lAttrib & AtributoFTP::Normal;
    it.Temporary = lAttrib & AtributoFTP::Temporal;
    it.Compressed = lAttrib & AtributoFTP::Comprimido;
    it.Offline = lAttrib & AtributoFTP::FueraDeLinea;
    it.CreationTime = dtCreationTime;
    it.LastAccessTime = dtLastAccessTime;
    it.LastWriteTime = dtLastWriteTime;
    it.FileSize = lFileSize;
    // Anything from the first NUL on is dropped, so "a.txt" plus NUL plus junk is stored as
    // "a.txt".
    const qsizetype nul = sFilename.indexOf(QChar(0));
    it.Filename = nul < 0 ? sFilename : sFilename.left(nul);
    items_.push_back(std::move(it));
}

void cDirList::Clear() { items_.clear(); }

const cDirItem& cDirList::Item(int Index) const {
    // Positions run from 1 to Count(); with an empty list every index fails.
    if (Index < 1 || Index > Count())
        throw ErrorSistema(NumeroError::SubindiceFueraDeRango, QStringLiteral("Subíndice fuera del intervalo"),
                           QStringLiteral("cDirList"));
    return items_[static_cast<size_t>(Index - 1)];
}

const cDirItem& cDirList::Item(const QString& Index) const {
    for (const cDirItem& it : items_)
        if (it.Filename == Index) return it;
    // Only when no name matches exactly does a case-insensitive match count, so "A.txt" and
    // "a.txt" both stay reachable.
    for (const cDirItem& it : items_)
        if (it.Filename.compare(Index, Qt::CaseInsensitive) == 0) return it;
    throw ErrorSistema(NumeroError::ArgumentoInvalido, QStringLiteral("Llamada a procedimiento o argumento no válido"),
                       QStringLiteral("cDirList"));
}
