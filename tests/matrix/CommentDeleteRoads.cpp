// A comment taken back for the fault matrix, both generations: the comment
// screen of "readme.txt" opened from its panel in alice's "Documents", her
// own comment's row swiped open and its delete action tapped. Done once the
// screen, listed again, no longer shows it.
#include "tests/matrix/FeatureRoad.h"

namespace corvane::test {

namespace commentdelete {

using namespace vlspfeatures;

template <class World>
class CommentDeleteRoad : public FeatureRoad<World> {
  using Base = FeatureRoad<World>;
  using Base::w_;

 public:
  CommentDeleteRoad() {
    // The old browser's server has no comments of its own.
    if constexpr (!Base::kNew) w_.server().addMetadataResources();
    w_.org().addComment(docid(), w_.org().userByAccount("alice")->id, kText, "", 1'600'000'000'000'000);
  }

 protected:
  std::vector<Step> steps() override {
    auto out = Base::panelSteps(kName, browser::PanelRow::Comment, static_cast<std::int64_t>(World::kCommentRow));
    out.push_back({"her comment listed",
                   [this] { return screen() && !World::requestsInFlight() && row() >= 0 && free(screen()->tableView()); },
                   [this] {
                     ui::ListAutomation::swipeRow(screen()->tableView(), {0, row()}, "删除");
                     taken_ = true;
                   }});
    return out;
  }
  bool ended() override { return taken_ && screen() && row() < 0 && !World::requestsInFlight(); }
  bool toldDone(const std::vector<std::string>& told) override { return ended() && told.empty(); }
  bool held() override {
    for (const auto& c : w_.org().commentsOn(docid()))
      if (c.comment == kText) return false;
    return true;
  }
  std::string state() override { return std::string(screen() ? ", comment screen" : "") + (row() >= 0 ? ", listed" : ""); }

 private:
  static constexpr const char* kName = "readme.txt";
  static constexpr const char* kText = "not what I meant";
  std::string docid() { return w_.docid(std::string("Alice/Documents/") + kName); }
  std::shared_ptr<typename World::Comments> screen() {
    auto top = std::dynamic_pointer_cast<typename World::Comments>(w_.tab ? w_.tab->topViewController() : nullptr);
    return top && top->isViewLoaded() ? top : nullptr;
  }
  // The row of her comment on the screen, -1 when none shows it.
  std::int64_t row() {
    auto shown = screen();
    if (!shown) return -1;
    const auto& comments = shown->commentsArr();
    for (std::size_t i = 0; i < comments.size(); ++i)
      if (comments[i]->comment == std::optional<std::string>(kText)) return static_cast<std::int64_t>(i);
    return -1;
  }
  bool taken_ = false;
};

}  // namespace commentdelete

std::vector<RoadKind> commentDeleteRoads() {
  using namespace commentdelete;
  return {
      {"new-comment-delete", [] { return std::make_unique<CommentDeleteRoad<NewWorld>>(); }},
      {"old-comment-delete", [] { return std::make_unique<CommentDeleteRoad<OldWorld>>(); }},
  };
}

}  // namespace corvane::test
