// Placeholder entry point while the console backends are being written.
int main() { return 0; }
