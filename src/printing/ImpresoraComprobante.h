#pragma once
// How a document type and letter prints on a workstation: printer
// ("name|port"), copies, lines and default destination word, from the
// printer configuration TA_CONFIG_IMP_CPTE (the workstation's own row,
// else the row for every workstation, whose USUARIO is Null).

#include <QString>
#include <cstdint>

// A blank `Puesto` becomes this workstation ("computer|user" as the
// environment gives them), so the caller sees which one was looked up.
// Without any row: printer "" and copies 0, lines and destination left as
// they were. Copies and lines are the number at the start of the stored
// value, rounded half to even to a 16-bit whole number. Failures (also a
// value beyond 16 bits) go to ProcesaError ("ObtieneImpresoraComprobante"):
// 4 retries the step, 5 goes on, anything else leaves.
void ObtieneImpresoraComprobante(const QString& TC, const QString& Letra, QString& Impresora, std::int16_t& Copias,
                                 std::int16_t& Lineas, QString& DestinoDefault, QString& Puesto);
