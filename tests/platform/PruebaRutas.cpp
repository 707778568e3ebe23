/*
 * Tests Rutas against the private program folder of PruebaConEntorno. A program file is found
 * whatever letter case or slash style the caller uses, and a file found nowhere maps to its path
 * in that folder. The private temporary folder is created for the owner only.
 */
#include "common/Entorno.h"
#include "platform/Rutas.h"

#include <QFileInfo>
#include <sys/stat.h>

class Rutas_ : public PruebaConEntorno {};

TEST_F(Rutas_, ArchivoDelProgramaSinMayusculas) {
    entorno.escribe("Bases.txt", "x");
    entorno.escribe("Styles/Vista.QSS", "y");
    EXPECT_EQ(Rutas::archivoPrograma("BASES.TXT"), entorno.archivo("Bases.txt"));
    EXPECT_EQ(Rutas::archivoPrograma("styles\\vista.qss"), entorno.archivo("Styles/Vista.QSS"));
    EXPECT_TRUE(Rutas::existeArchivoPrograma("bases.TXT"));
    // Not found anywhere: where it would be written.
    EXPECT_EQ(Rutas::archivoPrograma("NUEVO.TXT"), entorno.archivo("NUEVO.TXT"));
    EXPECT_FALSE(Rutas::existeArchivoPrograma("NUEVO.TXT"));
}

TEST_F(Rutas_, CarpetaTemporalPrivadaSoloDelDueno) {
    const QString c = Rutas::carpetaTemporalPrivada(entorno.ambiente.temporal);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_TRUE(c.endsWith('/'));
    struct stat st {};
    ASSERT_EQ(::stat(c.toLocal8Bit().constData(), &st), 0);
    // The 0777 mask drops the file type bits of st_mode; 0700 is read, write and search for the
    // owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A trailing slash on the base folder must give back the same folder.
    EXPECT_EQ(Rutas::carpetaTemporalPrivada(entorno.ambiente.temporal + "/"), c);
}
