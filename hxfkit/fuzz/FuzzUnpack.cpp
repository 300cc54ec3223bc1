// Any bytes as an image: the unpack must end, and nothing may appear outside out_hxf.
#include <cstdint>
#include <fstream>

#include "FuzzSupport.h"
#include "hxf/jobs/TExtract.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    hxf::fuzz::ScratchDir dir;
    const fs::path image = dir.path() / "image.hxf";
    {
        // The inner scope closes the stream, which flushes the bytes to disk before the worker
        // opens the image.
        std::ofstream out(image, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    hxf::TExtract worker;
    worker.FileName = image.string();
    worker.setFrontEnd(hxf::fuzz::quietFrontEnd());
    worker.Resume();
    worker.WaitFor();
    // An unpack that merely reports failure passes; only a worker that has not finished or that
    // holds an exception counts.
    if (!worker.Finished() || worker.FatalException()) {
        hxf::fuzz::violated("the unpack did not end cleanly");
    }
    // Only the top level is listed, so whatever lies within out_hxf is accepted, and the folder
    // may also be absent.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path() != image && entry.path() != dir.path() / "out_hxf") {
            hxf::fuzz::violated("made outside out_hxf: " + entry.path().string());
        }
    }
    if (fs::file_size(image) != size) {
        hxf::fuzz::violated("the image was changed");
    }
    return 0;
}
