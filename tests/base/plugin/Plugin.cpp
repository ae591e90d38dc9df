// A module that tells which file it was built as, and counts its calls for as long as it stays loaded.

extern "C" __attribute__((visibility("default"))) const char* pluginKind() {
    return PLUGIN_KIND;
}

extern "C" __attribute__((visibility("default"))) int countCall() {
    static int calls = 0;
    return ++calls;
}
