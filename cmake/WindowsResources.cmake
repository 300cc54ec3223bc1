# windows_resources(PROGRAM DESCRIPTION [WINDOW] [ICON FILE]): PROGRAM.exe carries version
# information (product, version, DESCRIPTION, copyright) and an application manifest: the
# user's own rights (asInvoker: no file-system virtualization, so that what a program writes
# is where the user sees it), the supported Windows versions (7 to 11) and long paths. A
# WINDOW program is also aware of each monitor's resolution and gets the common controls of
# version 6, with the system's look. ICON is embedded as MAINICON.
function(windows_resources program description)
    cmake_parse_arguments(PARSE_ARGV 2 arg "WINDOW" "ICON" "")
    string(REPLACE "." "," version_commas "${PROJECT_VERSION},0")
    set(version_dotted "${PROJECT_VERSION}.0")
    set(window_settings "")
    set(window_dependency "")
    if(arg_WINDOW)
        set(window_settings "
      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>
      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>")
        set(window_dependency "
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>
    </dependentAssembly>
  </dependency>")
    endif()
    set(folder ${CMAKE_BINARY_DIR}/resources)
    set(manifest ${folder}/${program}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/WindowsProgram.manifest.in ${manifest} @ONLY)
    set(icon "")
    if(arg_ICON)
        set(icon "MAINICON ICON \"${arg_ICON}\"")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/WindowsProgram.rc.in ${folder}/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${folder}/${program}.rc)
    # In the program's own folder, where its sources' properties are read: a changed manifest
    # or icon then rebuilds the resources.
    set_source_files_properties(${folder}/${program}.rc TARGET_DIRECTORY ${program} PROPERTIES
                                OBJECT_DEPENDS "${manifest};${arg_ICON}")
endfunction()
