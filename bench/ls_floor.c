/* The floor of `zt ls -R` over a folder of D64 images: what the listing cannot do without.
 * It walks the folder in name order and, for each *.d64 file, makes the system calls zt makes
 * (open, fstat, a read of the file's first 4 KiB as identification reads it, a read of 4 KiB
 * from the header block on, more only when the directory chain leaves them, close) and prints
 * the header line, a line per entry and the blocks-free line.
 *   ls_floor DIR
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

/* A directory holds at most the 18 blocks of track 18 after its header. */
enum { kBlock = 256, kPage = 4096, kHeaderTrack = 18, kMaxBlocks = 18 };

/* Byte offset of a block of a 40-track D64: 21 sectors a track to 17, 19 to 24, 18 to 30, 17. */
static long blockOffset(unsigned track, unsigned sector) {
    static const unsigned short kFirst[42] = {0,   0,   21,  42,  63,  84,  105, 126, 147, 168, 189, 210, 231, 252,
                                              273, 294, 315, 336, 357, 376, 395, 414, 433, 452, 471, 490, 508, 526,
                                              544, 562, 580, 598, 615, 632, 649, 666, 683, 700, 717, 734, 751, 768};
    if (track < 1 || track > 40 || kFirst[track] + sector >= kFirst[track + 1]) return -1;
    return (long)(kFirst[track] + sector) * kBlock;
}

/* The pages read of one image: the block at `offset`, read with the 4 KiB from it unless the
 * last read holds it. */
struct window {
    int fd;
    long start;
    ssize_t length;
    uint8_t bytes[kPage];
};

static const uint8_t* blockAt(struct window* w, long offset) {
    if (offset < 0) return NULL;
    if (w->length < 0 || offset < w->start || offset + kBlock > w->start + w->length) {
        w->start = offset;
        w->length = pread(w->fd, w->bytes, kPage, offset);
        if (w->length < kBlock) return NULL;
    }
    return w->bytes + (offset - w->start);
}

/* An image's listing, written at once. */
struct text {
    size_t length;
    char bytes[16384];
};

static void put(struct text* t, const char* bytes, size_t length) {
    if (length > sizeof t->bytes - t->length) return;
    memcpy(t->bytes + t->length, bytes, length);
    t->length += length;
}

static void putNumber(struct text* t, unsigned value, size_t width) {
    char digits[12];
    size_t count = 0;
    do {
        digits[sizeof digits - ++count] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    put(t, digits + sizeof digits - count, count);
    for (; count < width; ++count) put(t, " ", 1);
}

/* PETSCII letters, digits and punctuation as themselves; anything else as '`', as zt's ASCII
 * listing shows what ASCII has no character of. */
static void putPetscii(struct text* t, const uint8_t* bytes, size_t length) {
    if (length > sizeof t->bytes - t->length) return;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        t->bytes[t->length++] = c >= 0x20 && c < 0x5C ? (char)c : c == 0xA0 ? ' ' : '`';
    }
}

static size_t nameLength(const uint8_t* name) {
    size_t length = 16;
    while (length > 0 && name[length - 1] == 0xA0) --length;
    return length;
}

static void listImage(const char* path, FILE* out) {
    static const char* const kTypes[8] = {"DEL", "SEQ", "PRG", "USR", "REL", "???", "???", "???"};
    static struct text t;
    struct window w = {.fd = open(path, O_RDONLY | O_CLOEXEC), .start = 0, .length = -1};
    if (w.fd < 0) return;
    struct stat status;
    uint8_t head[kPage];
    if (fstat(w.fd, &status) != 0 || status.st_size < 683 * kBlock || pread(w.fd, head, kPage, 0) != kPage) {
        close(w.fd);
        return;
    }
    const uint8_t* header = blockAt(&w, blockOffset(kHeaderTrack, 0));
    if (header == NULL) {
        close(w.fd);
        return;
    }
    unsigned free = 0;
    for (unsigned track = 1; track <= 35; ++track) {
        if (track != kHeaderTrack) free += header[4 * track];
    }
    t.length = 0;
    put(&t, "\n", 1);
    put(&t, path, strlen(path));
    put(&t, "\n0 \"", 4);
    putPetscii(&t, header + 0x90, 16);
    put(&t, "\" ", 2);
    putPetscii(&t, header + 0xA2, 5);
    put(&t, "\n", 1);
    unsigned track = header[0], sector = header[1];
    for (unsigned walked = 0; track != 0 && walked < kMaxBlocks; ++walked) {
        const uint8_t* block = blockAt(&w, blockOffset(track, sector));
        if (block == NULL) break;
        for (unsigned slot = 0; slot < 8; ++slot) {
            /* Scratched entries are left out; a file left open is marked '*', a locked one '<'. */
            const uint8_t* entry = block + 32 * slot;
            if (entry[2] == 0) continue;
            putNumber(&t, (unsigned)(entry[30] | entry[31] << 8), 5);
            put(&t, "\"", 1);
            const size_t length = nameLength(entry + 5);
            putPetscii(&t, entry + 5, length);
            put(&t, "\"                 ", 17 - length);
            put(&t, entry[2] & 0x80 ? " " : "*", 1);
            put(&t, kTypes[entry[2] & 7], 3);
            put(&t, entry[2] & 0x40 ? "<\n" : " \n", 2);
        }
        track = block[0];
        sector = block[1];
    }
    putNumber(&t, free, 0);
    put(&t, " BLOCKS FREE.\n", 14);
    fwrite(t.bytes, 1, t.length, out);
    close(w.fd);
}

/* A folder's entry: its name and whether it is a folder (from readdir, as zt takes it). */
struct named {
    char* name;
    int folder;
};

static int byName(const void* a, const void* b) {
    return strcmp(((const struct named*)a)->name, ((const struct named*)b)->name);
}

static void walk(const char* folder, FILE* out) {
    DIR* dir = opendir(folder);
    if (dir == NULL) return;
    struct named* names = NULL;
    size_t count = 0, room = 0;
    char path[4096];
    for (struct dirent* entry; (entry = readdir(dir)) != NULL;) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        if (count == room) {
            room = room ? 2 * room : 64;
            struct named* grown = realloc(names, room * sizeof *names);
            if (grown == NULL) break;
            names = grown;
        }
        int isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
            isFolder = stat(path, &status) == 0 && S_ISDIR(status.st_mode);
        }
        names[count].name = strdup(entry->d_name);
        names[count++].folder = isFolder;
    }
    closedir(dir);
    if (count > 0) qsort(names, count, sizeof *names, byName);
    for (size_t i = 0; i < count; ++i) {
        snprintf(path, sizeof path, "%s/%s", folder, names[i].name);
        const size_t length = strlen(names[i].name);
        if (names[i].folder)
            walk(path, out);
        else if (length > 4 && strcasecmp(names[i].name + length - 4, ".d64") == 0)
            listImage(path, out);
        free(names[i].name);
    }
    free(names);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: ls_floor DIR\n", stderr);
        return 2;
    }
    walk(argv[1], stdout);
    return fflush(stdout) == 0 ? 0 : 1;
}
