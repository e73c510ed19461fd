#include "postcards/cairo/font_twins.h"

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "postcards/cairo/sfnt_directory.h"

namespace zor::postcards {

namespace {

// A twin's file and face: the font file's bytes (mapped by HarfBuzz) read through the new
// directory, by FreeType as a stream of its own.
struct TwinFile {
    hb_blob_t* blob = nullptr;
    const unsigned char* data = nullptr;
    unsigned long size = 0;
    std::vector<unsigned char> directory;
    FT_StreamRec stream{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~TwinFile() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
        if (blob != nullptr) hb_blob_destroy(blob);
    }
};

unsigned long read_twin(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                        unsigned long count) {
    const auto* file = static_cast<const TwinFile*>(stream->descriptor.pointer);
    if (count == 0) return offset <= file->size ? 0 : 1;  // a seek: 0 when it can be done
    if (offset >= file->size) return 0;
    count = std::min(count, file->size - offset);
    std::memcpy(buffer, file->data + offset, count);
    const unsigned long directory = file->directory.size();
    if (offset < directory)
        std::memcpy(buffer, file->directory.data() + offset, std::min(count, directory - offset));
    return count;
}

void close_twin(FT_Stream) {}

void destroy_twin(void* file) {
    delete static_cast<TwinFile*>(file);
}

const cairo_user_data_key_t kTwinFileKey{};

// pango's font's file without its character map, as a cairo face with the options of
// fontconfig's pattern for it (hinting, antialiasing ...); nullptr when it cannot be made.
cairo_font_face_t* make_twin(PangoFont* font) {
    if (!PANGO_IS_FC_FONT(font)) return nullptr;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* path = nullptr;
    int index = 0;
    if (pattern == nullptr || FcPatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch)
        return nullptr;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (index < 0 || index > 0xFFFF) return nullptr;  // a named instance of a variable font

    auto file = std::make_unique<TwinFile>();
    file->blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(path));
    if (file->blob == nullptr) return nullptr;
    unsigned int length = 0;
    file->data = reinterpret_cast<const unsigned char*>(hb_blob_get_data(file->blob, &length));
    file->size = length;
    if (file->data == nullptr || !directory_without(file->data, file->size, index,
                                                    sfnt_tag('c', 'm', 'a', 'p'), file->directory))
        return nullptr;
    file->stream.size = file->size;
    file->stream.descriptor.pointer = file.get();
    file->stream.read = read_twin;
    file->stream.close = close_twin;
    if (FT_Init_FreeType(&file->library) != 0) {
        file->library = nullptr;
        return nullptr;
    }
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &file->stream;
    if (FT_Open_Face(file->library, &args, 0, &file->face) != 0) {
        file->face = nullptr;
        return nullptr;
    }

    FcPattern* twin_pattern = FcPatternDuplicate(pattern);
    if (twin_pattern == nullptr) return nullptr;
    FcPatternDel(twin_pattern, FC_FT_FACE);
    const bool added = FcPatternAddFTFace(twin_pattern, FC_FT_FACE, file->face);
    cairo_font_face_t* twin = added ? cairo_ft_font_face_create_for_pattern(twin_pattern) : nullptr;
    FcPatternDestroy(twin_pattern);
    if (twin == nullptr) return nullptr;
    // The face and its file go when cairo lets go of the face, which may be after this
    // object is gone (cairo keeps fonts a while).
    if (cairo_font_face_status(twin) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(twin, &kTwinFileKey, file.get(), destroy_twin) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(twin);
        return nullptr;
    }
    file.release();
    return twin;
}

}  // namespace

FontTwins::~FontTwins() {
    for (auto& [own, twin] : twins_) {
        cairo_font_face_destroy(twin);
        cairo_font_face_destroy(own);
    }
}

cairo_font_face_t* FontTwins::face_for(PangoFont* font) {
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (scaled == nullptr) return nullptr;
    cairo_font_face_t* own = cairo_scaled_font_get_font_face(scaled);
    const auto found = twins_.find(own);
    if (found != twins_.end()) return found->second;
    cairo_font_face_t* twin = make_twin(font);
    if (twin == nullptr) twin = cairo_font_face_reference(own);
    twins_.emplace(cairo_font_face_reference(own), twin);
    return twin;
}

}  // namespace zor::postcards
