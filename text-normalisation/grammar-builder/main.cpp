// Compiles the library's grammars, writes each as the gzip file the library embeds (OpenFst
// binary, file name in the gzip header), loads every file back with the library's own loader,
// and writes the source that embeds them. Any failure fails the build.
//
//   veve_grammar_builder <output folder>
#include "EnglishGrammars.h"
#include "GermanGrammars.h"
#include "NameGrammars.h"
#include "SpanishGrammars.h"
#include "FrenchGrammars.h"
#include "fst/Grammar.h"
#include "fst/mod.h"
#include "fst/openfst/GrammarData.h"

#include <fst/arcsort.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using veve::grammars::Fst;

// One grammar to compile. The builder is a function so that the work happens in the loop of main,
// one grammar at a time; those that capture speakers hold references, so the speakers must outlive
// the list.
struct Target {
    std::string file;  // as recorded in the gzip header
    std::function<Fst()> build;
};

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "grammar builder: %s\n", message.c_str());
    std::exit(1);
}

// Compresses the data in a single deflate call and returns the whole gzip file as bytes. A zlib
// error ends the program through die, so a caller never gets a partial result.
std::string gzip_named(const std::string& data, const std::string& name) {
    z_stream stream{};
    // 15 is the largest window (32 KB), and adding 16 makes zlib write a gzip wrapper instead of
    // its own. deflateSetHeader below is refused without that wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        die("cannot start zlib");
    gz_header header{};
    std::vector<Bytef> nameBytes(name.begin(), name.end());
    // zlib reads the name up to a zero byte, and reads it only while deflate writes the header, so
    // this buffer must live until then.
    nameBytes.push_back(0);
    header.name = nameBytes.data();
    // 3 is the gzip code for Unix. With the system and the time fixed, the header does not change
    // from one run to the next.
    header.os = 3;
    header.time = 0;
    if (deflateSetHeader(&stream, &header) != Z_OK) die("cannot set the gzip header");
    // Z_FINISH ends in one call only if the output has room for everything, so the buffer takes
    // zlib's upper bound plus space for the header and the name.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64 + name.size(), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) die("deflate did not finish");
    // The buffer was sized for the worst case; only the bytes really written are kept.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) die("cannot write " + path);
}

// Turns a file name into a name usable in both C++ and assembly, where a dot will not do:
// "de_classify.fst" gives "veve_embedded_grammar_de_classify_fst".
std::string symbol(const std::string& file) {
    std::string name = "veve_embedded_grammar_";
    for (const char c : file) name += c == '.' ? '_' : c;
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) die("usage: veve_grammar_builder <output folder>");
    const std::string folder = argv[1];
    using namespace veve::grammars;
    // The number speakers of a language, compiled once for both of its grammars.
    const de::Speakers german = de::speakers();
    const es::Speakers spanish = es::speakers();
    const fr::Speakers french = fr::speakers();
    const std::vector<Target> targets{
        {"de_classify.fst", [&] { return de::classify(german); }},
        {"de_verbalize.fst", [&] { return de::verbalize(german); }},
        {"en_classify.fst", [] { return en::classify(); }},
        {"en_verbalize.fst", [] { return en::verbalize(); }},
        {"en_postprocess.fst", [] { return en::postprocess(); }},
        {"es_classify.fst", [&] { return es::classify(spanish); }},
        {"es_verbalize.fst", [&] { return es::verbalize(spanish); }},
        {"fr_classify.fst", [&] { return fr::classify(french); }},
        {"fr_verbalize.fst", [&] { return fr::verbalize(french); }},
        // Hindi, Japanese and Chinese numbers, amounts, dates and times are spoken by the
        // languages' rule-based classes before the grammars run (fst/languages.h): their grammars
        // read names, each word (Hindi) or each character (Japanese, Chinese) as written.
        {"hi_classify.fst", [] { return classify_of({name_token()}); }},
        {"hi_verbalize.fst", [] { return verbalize_of({read_name()}); }},
        {"hi_postprocess.fst", [] { return identity(); }},
        {"ja_classify.fst", [] { return character_classify(); }},
        {"ja_verbalize.fst", [] { return verbalize_of({read_name()}); }},
        {"zh_classify.fst", [] { return character_classify(); }},
        {"zh_verbalize.fst", [] { return verbalize_of({read_name()}); }},
    };

    std::string source =
        "// Written by veve_grammar_builder: the grammar files, embedded in the library image.\n"
        "#include \"fst/EmbeddedGrammar.h\"\n\n";
    // Rows of the lookup table, gathered apart from the source because they go inside a function
    // written after all the declarations.
    std::string table;
    for (const Target& target : targets) {
        Fst fst = target.build();
        ::fst::ArcSort(&fst, ::fst::ILabelCompare<::fst::StdArc>());
        check(fst, target.file.c_str());
        std::ostringstream binary;
        if (!fst.Write(binary, ::fst::FstWriteOptions(target.file))) die("cannot write " + target.file);
        const std::string path = folder + "/" + target.file + ".gz";
        write_file(path, gzip_named(binary.str(), target.file));

        // The library's own loader stops the process on a file it cannot read.
        const veve::fst::Grammar loaded = veve::fst::load_gz(read_file(path));
        // Passing true makes OpenFst work out the sort property if it is not already known, so the
        // arc order is tested on the loaded grammar itself.
        if (loaded.num_states() != static_cast<size_t>(fst.NumStates()) ||
            !loaded.data().fst.Properties(::fst::kILabelSorted, true))
            die(target.file + " does not load back as written");
        std::printf("grammar builder: %s: %zu states, %zu arcs\n", target.file.c_str(), loaded.num_states(),
                    loaded.num_arcs());

        const std::string name = symbol(target.file);
        // The backslashes are doubled because this text is a string literal in the written source.
        // The assembler reads the .gz file at this path when that source is compiled, so the file
        // must still be there. The end label follows the last byte directly, which makes end minus
        // start the exact size, and .previous returns to the section the compiler was using.
        source += "__asm__(\".section .rodata\\n.balign 16\\n" + name + ":\\n.incbin \\\"" + path + "\\\"\\n" + name +
                  "_end:\\n.previous\");\n";
        source += "extern \"C\" const char " + name + "[], " + name + "_end[];\n";
        table += "        {\"" + target.file + "\", {" + name + ", static_cast<size_t>(" + name + "_end - " + name +
                 ")}},\n";
    }
    // The lookup compares names with the plain file name, without ".gz", and gives an empty view
    // for a name not in the table.
    source +=
        "\nnamespace veve::fst {\n\n"
        "std::string_view embedded_file(std::string_view name) {\n"
        "    struct File {\n        std::string_view name;\n        std::string_view bytes;\n    };\n"
        "    static const File FILES[] = {\n" +
        table +
        "    };\n"
        "    for (const File& file : FILES)\n        if (file.name == name) return file.bytes;\n"
        "    return {};\n}\n\n}  // namespace veve::fst\n";
    // Written last: die ends the program on a failure above, so the source is replaced only after
    // each grammar has loaded back.
    write_file(folder + "/embedded_grammars.cpp", source);
    return 0;
}
