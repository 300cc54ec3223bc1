// hxfkit-window.exe: hxfkit's window on Windows, a program of the windows subsystem (no
// console). hxfkit.exe starts it when started without arguments or with --window IMAGE...,
// passing its own full path as argv[0] and the images after it.
#include "WindowStart.h"
#include "sys/Console.h"
#include "sys/RunningProgram.h"

int main(int argc, char** argv) {
    sys::restrictLibrarySearch();
    return hxf::win32::runWindow(sys::programArguments(argc, argv));
}
