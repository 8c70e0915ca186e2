// The owner of the widget libraries' precompiled header; nothing of its own.
