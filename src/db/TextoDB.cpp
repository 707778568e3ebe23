#include "db/TextoDB.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace texto_db {

QString recorta(const QString& s) {
    qsizetype ini = 0, fin = s.size();
    while (ini < fin && s[ini] == QLatin1Char(' ')) ++ini;
    while (fin > ini && s[fin - 1] == QLatin1Char(' ')) --fin;
    return s.mid(ini, fin - ini);
}

bool contiene(const QString& s, const QString& buscado) {
    return s.contains(buscado, Qt::CaseInsensitive);
}

QString reemplaza(QString s, const QString& buscado, const QString& nuevo) {
    if (buscado.isEmpty()) return s;
    return s.replace(buscado, nuevo, Qt::CaseInsensitive);
}

QString numeroSQL(double v) {
    if (!std::isfinite(v)) return QStringLiteral("0");
    if (v == 0) return QStringLiteral("0");   // no "-0"
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString nombrePrograma() {
    const QString nombre = QCoreApplication::applicationName();
    if (!nombre.isEmpty()) return nombre;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace texto_db
