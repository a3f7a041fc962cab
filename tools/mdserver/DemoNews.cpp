/*
 * Holds the demo's fixed headlines and company text, and packs the headlines into the news store's
 * byte form. The store is written in the list's order, so the list itself has to stay oldest
 * first.
 */
#include "tools/mdserver/DemoNews.h"

#include "tools/mdserver/Frame.h"

namespace mdserver {

std::vector<DemoNewsItem> DemoNewsItems() {
  return {
      {1, false, 905, 1001, "东港交易所发布上市公司信息披露新指引",
       "东港交易所今日发布《上市公司信息披露工作指引》修订稿，\n"
       "进一步明确临时公告的披露时限与格式要求。\n\n"
       "新指引自下月起施行，过渡期内原规定继续有效。"},
      {2, true, 932, 1002, "华辰科技：三季度营收同比增长18%",
       "华辰科技（600010）晚间公告，公司第三季度实现营业收入\n"
       "42.6亿元，同比增长18.2%；归属于股东的净利润5.1亿元，\n"
       "同比增长21.4%。\n\n"
       "公司表示，新能源控制器订单饱满，产能利用率维持高位。"},
      {3, false, 1001, 1003, "夜盘综述：铜价震荡走高，螺纹钢小幅回落",
       "昨夜商品期货夜盘，铜主力合约震荡走高，收涨0.8%；\n"
       "螺纹钢主力合约小幅回落，收跌0.3%。\n\n"
       "分析人士认为，短期内金属价格仍以区间震荡为主。"},
      {1, false, 1012, 1004, "金桥300指数成分股定期调整方案公布",
       "金桥指数公司公布金桥300指数样本股定期调整方案，\n"
       "本次调整更换样本股12只，将于下月第二个星期五收盘后实施。"},
      {2, false, 1025, 1005, "远帆股份拟以自有资金回购公司股份",
       "远帆股份（600018）公告，拟以自有资金通过集中竞价方式\n"
       "回购公司股份，回购金额不低于1亿元、不超过2亿元，\n"
       "回购价格不超过每股10元。"},
  };
}

std::string DemoNewsStore(uint32_t day) {
  std::string bytes = "vxni01";
  // The date field keeps a date whose last four digits are MMDD.
  const uint32_t date = day % 1000000;
  for (const DemoNewsItem &item : DemoNewsItems()) {
    // The lowest bit carries the star, the bits above it the type.
    PutU32(bytes, item.type << 1 | (item.marked ? 1u : 0u));
    PutU32(bytes, uint32_t{item.hhmm} << 20 | date);
    PutU32(bytes, static_cast<uint32_t>(item.id));
    // Cut to 79 bytes and filled up to 80, so a zero byte always ends the title; with the three
    // numbers before it a record is 12 + 80 = 92 bytes.
    std::string title = item.title.substr(0, 79);
    title.resize(80, '\0');
    bytes += title;
  }
  return bytes;
}

DemoCompanyText DemoCompanyInfo() {
  return {"sh", "600010",
          "【公司概况】\n"
          "公司名称：华辰科技股份有限公司\n"
          "上市市场：东港A股    证券代码：600010\n"
          "所属行业：电气设备    注册地：东港市\n\n"
          "【主营业务】\n"
          "工业自动化控制器、新能源汽车电控系统的研发、生产与销售。\n\n"
          "【股本结构】\n"
          "总股本：18.60亿股    流通股：15.42亿股\n\n"
          "【近期财务】\n"
          "每股收益：0.86元    每股净资产：6.12元\n"
          "净资产收益率：14.1%\n\n"
          "以上资料仅为演示行情服务器所编，与任何真实公司无关。"};
}

}  // namespace mdserver
