// The executable that compiles the tests' shared precompiled headers; the
// test programs reuse its header image and never run this.
int main() { return 0; }
