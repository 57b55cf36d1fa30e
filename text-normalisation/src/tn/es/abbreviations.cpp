/*
 * Holds the Spanish abbreviations as constant tables and hands them to the shared abbreviation
 * reader as one Language object. A row gives the written form, the words said for it, the place in
 * which it counts as an abbreviation and, for many nouns, the accented spelling that number
 * agreement needs. So "art." is tied to a number after it, "hab." to one before it and "Dra." to a
 * name. The code here does no matching itself: changing what is read means changing a row or one
 * of the word lists beside the table.
 */
#include "tn/es/abbreviations.h"

namespace veve::tn::es::abbreviations {
namespace {

using abbreviation_reading::Abbreviation;
using enum abbreviation_reading::Place;

// By first letter; the rows of one written form in the order they are tried. Street words stand
// before the street's name in Spanish ("Avda. Sol", "C/ Mayor").
constexpr Abbreviation ROWS[] = {
    {"a. C.", "antes de cristo", after_number},
    {"admón.", "administracion", anywhere},
    {"ago.", "agosto", month},
    {"apdo.", "apartado", before_number, "apartado"},
    {"aprox.", "aproximadamente", inside},
    {"Arq.", "arquitecto", before_name},
    {"art.", "articulo", before_number, "artículo"},
    {"atte.", "atentamente", anywhere},
    {"Av.", "avenida", before_name, "avenida"},
    {"Avda.", "avenida", before_name, "avenida"},
    {"abr.", "abril", month},
    {"c/u", "cada uno", anywhere},
    {"C/", "calle", before_name, "calle"},
    {"cap.", "capitulo", before_number, "capítulo"},
    {"Cía.", "compania", anywhere, "compañía"},
    {"cód.", "codigo", before_number, "código"},
    {"Col.", "colonia", before_name, "colonia"},
    {"Cnel.", "coronel", before_name},
    {"Ctra.", "carretera", before_name, "carretera"},
    {"d. C.", "despues de cristo", after_number},
    {"dcha.", "derecha", anywhere},
    {"dic.", "diciembre", month},
    {"Dña.", "dona", before_name},
    {"dpto.", "departamento", anywhere, "departamento"},
    {"Dr.", "doctor", before_name},
    {"Dra.", "doctora", before_name},
    {"Dres.", "doctores", before_name},
    {"ed.", "edicion", after_number, "edición"},
    {"EE. UU.", "estados unidos", anywhere},
    {"ej.", "ejemplo", before_number, "ejemplo"},
    {"ene.", "enero", month},
    {"etc.", "etcetera", anywhere},
    {"Excmo.", "excelentisimo", before_name},
    {"Excma.", "excelentisima", before_name},
    {"feb.", "febrero", month},
    {"fig.", "figura", before_number, "figura"},
    {"Fr.", "fray", before_name},
    {"Gral.", "general", before_name},
    {"hab.", "habitantes", after_number, "habitantes"},
    {"Ilmo.", "ilustrisimo", before_name},
    {"Ing.", "ingeniero", before_name},
    {"izq.", "izquierda", anywhere},
    {"jul.", "julio", month},
    {"jun.", "junio", month},
    {"Lcda.", "licenciada", before_name},
    {"Lic.", "licenciado", before_name},
    {"máx.", "maximo", inside},
    {"mín.", "minimo", inside},
    {"mill.", "millones", after_number, "millones"},
    {"Mons.", "monsenor", before_name},
    {"n.º", "numero", before_number, "número"},
    {"nº", "numero", before_number, "número"},
    {"n.o", "numero", before_number, "número"},
    {"No.", "numero", before_number, "número"},
    {"nov.", "noviembre", month},
    {"núm.", "numero", before_number, "número"},
    {"núms.", "numeros", before_number, "números"},
    {"oct.", "octubre", month},
    {"p. ej.", "por ejemplo", inside},
    {"pág.", "pagina", before_number, "página"},
    {"págs.", "paginas", before_number, "páginas"},
    {"p.", "pagina", before_number, "página"},
    {"pp.", "paginas", before_number, "páginas"},
    {"Pbro.", "presbitero", before_name},
    {"Prof.", "profesor", before_name},
    {"Profa.", "profesora", before_name},
    {"prov.", "provincia", anywhere, "provincia"},
    {"Pza.", "plaza", before_name, "plaza"},
    {"ref.", "referencia", before_number, "referencia"},
    {"S.A.", "sociedad anonima", anywhere},
    {"S.L.", "sociedad limitada", anywhere},
    {"sept.", "septiembre", month},
    {"sep.", "septiembre", month},
    {"Sr.", "senor", before_name},
    {"Sra.", "senora", before_name},
    {"Sres.", "senores", before_name},
    {"Srta.", "senorita", before_name},
    {"ss.", "siguientes", after_number},
    {"Sta.", "santa", before_name},
    {"Sto.", "santo", before_name},
    {"tel.", "telefono", before_number, "teléfono"},
    {"tb.", "tambien", anywhere},
    {"Ud.", "usted", anywhere},
    {"Uds.", "ustedes", anywhere},
    {"Urb.", "urbanizacion", before_name, "urbanización"},
    {"Vd.", "usted", anywhere},
    {"Vds.", "ustedes", anywhere},
    {"vol.", "volumen", before_number, "volumen"},
};
// Checked while compiling, so a row put in the wrong place stops the build instead of being missed
// at run time. A new abbreviation belongs among the rows that share its first letter, whatever its
// case: "Avda." stands before "abr.", and "c/u" before "C/", so neither capitals nor the later
// letters decide the order.
static_assert(abbreviation_reading::in_key_order(ROWS));

// Small words that Spanish names of streets, places and people open with or carry inside them, as
// in "Avda. de la Paz" or "Pza. del Sol". They are listed because a name after an abbreviation
// need not begin with a capital.
constexpr std::string_view PARTICLES[] = {"de", "del", "la", "los", "las", "el", "y", "san", "santa"};
// Spanish puts "de" between a day and its month, so in "5 de ene." the number does not stand
// directly before the abbreviation.
constexpr std::string_view MONTH_LINKS[] = {"de"};

}  // namespace

// The rows a number follows whose letters are words too ("No. Iba a decirlo").
constexpr std::string_view WORD_FORMS[] = {"no"};
// The words that name what a number is of, after which "No." and its like are read with no
// number after them ("la factura No.").
constexpr std::string_view NUMBER_HEADS[] = {"billete", "cuenta", "expediente", "factura", "habitacion", "habitación", "modelo",
                                             "pedido", "pieza", "referencia", "serie", "telefono", "teléfono", "tomo",
                                             "volumen", "vuelo"};

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope would otherwise lack. The Spanish first readings store its address, so it has to
// remain one object that lasts as long as the program. The designated initialisers must follow the
// order in which Language declares its members, so a list added here goes in at its member's
// position.
const abbreviation_reading::Language SPANISH{.rows = ROWS, .particles = PARTICLES, .month_links = MONTH_LINKS,
                                             .word_forms = WORD_FORMS, .number_heads = NUMBER_HEADS};

}  // namespace veve::tn::es::abbreviations
