// Server search of the lookup windows: for any typed text and any previous
// search, each search adds exactly one quoted text (the typed text's
// pattern) to the statement, keeps every quoted text it had, and keeps the
// statement's ORDER BY / GROUP BY tail and its count of statements.
#include "fuzz/Fuzz.h"
#include "db/TokensSQL.h"
#include "db/ado/AdaptaSQLite.h"
#include "lookup/SentenciasConsulta.h"

#include <QStringList>

namespace {
QStringList textos(const QString& s) {
    QStringList r;
    for (const auto& t : sql::tokeniza(s))
        if (t.tipo == sql::Token::Tipo::Texto) r << t.texto;
    return r;
}

QString cola(const QString& s) {
    const qsizetype c = consultas::InicioCola(s);
    return c < 0 ? QString() : s.mid(c);
}

const char* const kBases[] = {
    "SELECT apellido, codigo FROM ma_choferes WHERE Activo = 1 ORDER BY apellido",
    "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
    "SELECT A, COUNT(*) FROM T WHERE X = 'order by' GROUP BY A ORDER BY A",
    "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO",
    "select v_ma_articulos.DESCRIPCION from v_ma_articulos where (select max(x) from y order by 1) > 0",
    "SELECT * FROM T -- sin orden",
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n < 2 || n > 5000) return 0;
    const int eleccion = datos[0];
    const bool like = datos[1] & 1;
    QStringList partes = fuzz::texto(datos + 2, n - 2).split(QChar(0));
    QString sql;
    const bool propia = eleccion < 200;   // one of the program's statements
    if (propia) {
        sql = QString::fromLatin1(kBases[size_t(eleccion) % std::size(kBases)]);
    } else {
        sql = partes.takeFirst();   // any statement, even a broken one
    }
    const bool variasAntes = ado::adapta::masDeUnaSentencia(sql);
    for (int k = 0; k < partes.size() && k < 6; ++k) {
        const QString& escrito = partes[k];
        const consultas::BusquedaServidor b =
            consultas::ArmaBusquedaServidor(sql, k % 2 ? QStringLiteral("apellido") : QStringLiteral("codigo"), escrito, like);
        if (!b.valida) {
            EXIGE(b.sql == sql);
            continue;
        }
        EXIGE(b.sqlActual == b.sql);
        QStringList antes = textos(sql), despues = textos(b.sql);
        const QString literal = u'\'' + consultas::PatronBusqueda(escrito, like) + u'\'';
        EXIGE(despues.size() == antes.size() + 1);
        bool uno = false;
        for (qsizetype i = 0; i < despues.size() && !uno; ++i) {
            if (despues[i] != literal) continue;
            QStringList resto = despues;
            resto.removeAt(i);
            uno = resto == antes;
        }
        EXIGE(uno);
        EXIGE(cola(b.sql) == cola(sql) && b.colaSQL == cola(sql));
        // A statement of the program stays one statement (a broken one given
        // as input may read differently once something follows it).
        if (propia) EXIGE(ado::adapta::masDeUnaSentencia(b.sql) == variasAntes);
        sql = b.sql;
    }
    return 0;
}
