#pragma once
// Entries of a remote folder listing (cDirItem) and the listing itself
// (cDirList), as cFTP::GetDirectoryListing fills them.

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <vector>

// Attribute bits of a listed entry (the values cDirList::Add reads).
namespace AtributoFTP {
constexpr quint32 SoloLectura = 0x1;
constexpr quint32 Oculto = 0x2;
constexpr quint32 Sistema = 0x4;
constexpr quint32 Carpeta = 0x10;
constexpr quint32 Archivo = 0x20;
constexpr quint32 Normal = 0x80;
constexpr quint32 Temporal = 0x100;
constexpr quint32 Comprimido = 0x800;
constexpr quint32 FueraDeLinea = 0x1000;
}

class cDirItem {
public:
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    QDateTime CreationTime;    // local time
    QDateTime LastAccessTime;  // local time
    QDateTime LastWriteTime;   // local time
    qint64 FileSize = 0;
    QString Filename;
};

// An ordered list of entries, in the order the server gave them. Names that
// differ only in letter case (as on Linux servers) are separate entries.
class cDirList {
public:
    // Adds an entry; the name is cut at its first NUL character.
    void Add(quint32 lAttrib, const QDateTime& dtCreationTime, const QDateTime& dtLastAccessTime,
             const QDateTime& dtLastWriteTime, qint64 lFileSize, const QString& sFilename);
    // Empties the list.
    void Clear();
    // The entry at a 1-based position; raises ErrorSistema 9 when there is none.
    const cDirItem& Item(int Index) const;
    // The entry of that name: the exact name first, else the first entry
    // whose name differs only in letter case; raises ErrorSistema 5 when
    // there is none.
    const cDirItem& Item(const QString& Index) const;
    int Count() const { return static_cast<int>(items_.size()); }

    // Iteration in insertion order.
    std::vector<cDirItem>::const_iterator begin() const { return items_.begin(); }
    std::vector<cDirItem>::const_iterator end() const { return items_.end(); }

private:
    std::vector<cDirItem> items_;
};
