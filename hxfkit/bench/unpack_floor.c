/* The floor for unpacking an HXF image: the least a program must do to write its files.
 *   unpack_floor IMAGE DIR
 * Maps IMAGE, walks its entries (name length, name, spacer byte, data length, data) up to
 * the end marker, makes each entry's folder below DIR when it differs from the last one,
 * and writes each file with one open, one write and one close. No status line, no check
 * beyond the bounds of the image, no name decoding: the benchmark's names are ASCII. */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHeaderSize = 64, kNameLimit = 400 };

static void fail(const char* what, const char* path) {
    fprintf(stderr, "unpack_floor: %s %s: %s\n", what, path, strerror(errno));
    exit(1);
}

static uint32_t readLe32(const unsigned char* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Makes every level of FOLDER (a '/'-separated path below ROOT) that is not there yet. */
static void makeFolders(int root, char* folder) {
    for (char* p = folder;; ++p) {
        if (*p == '/' || *p == '\0') {
            const char end = *p;
            *p = '\0';
            if (mkdirat(root, folder, 0777) != 0 && errno != EEXIST) {
                fail("cannot make", folder);
            }
            *p = end;
            if (end == '\0') {
                return;
            }
        }
    }
}

static void writeFile(int folder, const char* name, const unsigned char* data, size_t size) {
    const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail("cannot create", name);
    }
    if (size > 0 && write(fd, data, size) != (ssize_t)size) {
        fail("cannot write", name);
    }
    if (close(fd) != 0) {
        fail("cannot close", name);
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: unpack_floor IMAGE DIR\n");
        return 2;
    }
    const int image = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (image < 0 || fstat(image, &status) != 0) {
        fail("cannot open", argv[1]);
    }
    const size_t size = (size_t)status.st_size;
    const unsigned char* bytes = mmap(NULL, size, PROT_READ, MAP_PRIVATE, image, 0);
    if (bytes == MAP_FAILED) {
        fail("cannot map", argv[1]);
    }
    const int root = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        fail("cannot open", argv[2]);
    }

    char folder[kNameLimit + 1] = ""; /* the current entry's folder, '/'-separated */
    char path[kNameLimit + 1];
    int folderFd = dup(root);
    size_t at = kHeaderSize;
    while (at + 4 <= size) {
        const uint32_t nameLength = readLe32(bytes + at);
        if (nameLength == 0 || nameLength > kNameLimit || size - at - 4 < nameLength + 5u) {
            break; /* the end marker, or an entry the floor does not need to understand */
        }
        memcpy(path, bytes + at + 4, nameLength);
        path[nameLength] = '\0';
        const uint32_t dataLength = readLe32(bytes + at + 4 + nameLength + 1);
        const size_t dataAt = at + 4 + nameLength + 5;
        if (size - dataAt < dataLength) {
            break;
        }
        char* name = path;
        for (char* p = path; *p != '\0'; ++p) {
            if (*p == '\\') {
                *p = '/';
                name = p + 1;
            }
        }
        if (name != path) {
            name[-1] = '\0';
            if (strcmp(path, folder) != 0) {
                makeFolders(root, path);
                close(folderFd);
                folderFd = openat(root, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (folderFd < 0) {
                    fail("cannot open", path);
                }
                strcpy(folder, path);
            }
        } else if (folder[0] != '\0') {
            close(folderFd);
            folderFd = dup(root);
            folder[0] = '\0';
        }
        writeFile(folderFd, name, bytes + dataAt, dataLength);
        at = dataAt + dataLength;
    }
    return 0;
}
