// The owner of the tests' precompiled header; nothing of its own.
